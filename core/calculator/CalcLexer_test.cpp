/*
 * Tests CalcLexer::tokenize on token kinds, positions, spacing and typed text. It also covers how
 * separators join numbers, word boundaries, currency refusal, stray characters and the
 * grapheme-counted length limit.
 */
#include "core/calculator/CalcLexer.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

using K = CalcTokenKind;

// Fails the test, showing the error message, when lexing fails, and then returns no tokens.
std::vector<CalcToken> tokens(const std::string& input) {
    CalcExpected<std::vector<CalcToken>> result = CalcLexer::tokenize(input);
    EXPECT_TRUE(result.hasValue()) << input << ": " << (result ? "" : result.error().message());
    return result ? *result : std::vector<CalcToken>{};
}

std::vector<K> kinds(const std::string& input) {
    std::vector<K> out;
    for (const CalcToken& t : tokens(input)) out.push_back(t.kind);
    return out;
}

// Expects failure. A default CalcError is returned if lexing unexpectedly succeeds, so the
// comparison that follows fails too.
CalcError error(const std::string& input) {
    CalcExpected<std::vector<CalcToken>> result = CalcLexer::tokenize(input);
    EXPECT_FALSE(result.hasValue()) << input;
    return result ? CalcError{} : result.error();
}

TEST(CalcLexerTest, TokensCarryPositionSpacingAndTypedText) {
    // "1.234,56" covers characters 1 to 8, so "Km" starts at 10 after the space. "×" is at 13, and
    // "2" follows it at 14 with no space before it.
    const std::vector<CalcToken> expected = {
        {K::number, 1234.56, 1, false, "1.234,56"},
        {K::ident, 0, 10, true, "Km"},
        {K::star, 0, 13, true, "\u00D7"},
        {K::number, 2, 14, false, "2"},
        {K::arrow, 0, 16, true, "->"},
        {K::ident, 0, 19, true, "milhas"},
    };
    EXPECT_EQ(tokens("1.234,56 Km ×2 -> milhas"), expected);
}

TEST(CalcLexerTest, EveryGlyphHasItsKind) {
    EXPECT_EQ(kinds("+ - − – * × / ÷ ^ ( ) ; , % → ->"),
              (std::vector<K>{K::plus, K::minus, K::minus, K::minus, K::star, K::star, K::slash, K::slash, K::caret,
                              K::lparen, K::rparen, K::semicolon, K::comma, K::percent, K::arrow, K::arrow}));
}

TEST(CalcLexerTest, SeparatorsBelongToNumbersOnlyBetweenDigits) {
    EXPECT_EQ(kinds("2,5"), std::vector<K>{K::number});
    EXPECT_EQ(kinds("2, 5"), (std::vector<K>{K::number, K::comma, K::number}));
    EXPECT_EQ(kinds("2 ,5"), (std::vector<K>{K::number, K::comma, K::number}));
    EXPECT_EQ(kinds(",5"), (std::vector<K>{K::comma, K::number}));
    // A leading "." followed by a digit starts a number, and the parser reads ".5" as 0.5.
    EXPECT_EQ(tokens(".5").at(0).number, 0.5);
    // The comma between digits joins the literal, so "2,3" is a single number token rather than
    // two arguments.
    EXPECT_EQ(tokens("pow(2,3)").at(2).text, "2,3");
}

// A word stops where a digit begins, and degree marks stay inside the word.
TEST(CalcLexerTest, WordsStopAtDigitsAndKeepDegreeMarks) {
    EXPECT_EQ(kinds("km2"), (std::vector<K>{K::ident, K::number}));
    EXPECT_EQ(kinds("5km"), (std::vector<K>{K::number, K::ident}));
    const std::vector<CalcToken> degrees = tokens("20°C");
    ASSERT_EQ(degrees.size(), 2u);
    EXPECT_EQ(degrees[1].text, "°C");
    EXPECT_FALSE(degrees[1].spaceBefore);
    EXPECT_EQ(tokens("ºC").at(0).text, "ºC");
    EXPECT_EQ(tokens("π").at(0).kind, K::ident);
    // An accent typed as a combining mark stays inside the word.
    EXPECT_EQ(tokens("pe\u0301s").at(0).text, "pe\u0301s");
}

TEST(CalcLexerTest, PositionsCountUserPerceivedCharacters) {
    // A decomposed accent and a flag are one character each, whatever their bytes.
    const std::vector<CalcToken> t = tokens("pe\u0301s + 1");
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].position, 5);
    EXPECT_EQ(t[2].position, 7);
    // A flag made of two regional indicators is one character, reported whole at its index.
    EXPECT_EQ(error("\U0001F1E7\U0001F1F7 #"), CalcError::unexpectedChar("\U0001F1E7\U0001F1F7", 1));
    EXPECT_EQ(error("a\U0001F1E7\U0001F1F7#"), CalcError::unexpectedChar("\U0001F1E7\U0001F1F7", 2));
}

TEST(CalcLexerTest, RefusesCurrenciesAndStrayCharacters) {
    for (const char* input : {"10 reais", "10 Dólares", "10 USD", "10 real", "3 euros", "$10", "€", "5 £", "¥"}) {
        EXPECT_EQ(error(input).kind, CalcError::Kind::currency) << input;
    }
    EXPECT_EQ(error("2 # 3"), CalcError::unexpectedChar("#", 3));
    EXPECT_EQ(error("x²"), CalcError::unexpectedChar("²", 2));
    // "−>" uses the typographic minus, which is not part of the arrow, so ">" at character 7 is
    // unexpected.
    EXPECT_EQ(error("5 km −> m"), CalcError::unexpectedChar(">", 7));
    EXPECT_EQ(error("\U0001F600 + 1"), CalcError::unexpectedChar("\U0001F600", 1));
    EXPECT_EQ(error("\u00E9\U0001F600"), CalcError::unexpectedChar("\U0001F600", 2));
    // Several commas alone are refused by the number parser, and the message quotes the literal.
    EXPECT_EQ(error("1,234,567"), CalcError::invalidNumber("1,234,567"));
    EXPECT_EQ(error("1,234,567").message(), "Número inválido: “1,234,567”.");
}

TEST(CalcLexerTest, LimitIsThreeHundredCharacters) {
    EXPECT_EQ(tokens(std::string(300, '1')).size(), 1u);
    EXPECT_EQ(error(std::string(301, '1')).kind, CalcError::Kind::tooLong);
    // Checked before anything else: a currency past the limit is still "too long".
    EXPECT_EQ(error(std::string(299, ' ') + "$10").kind, CalcError::Kind::tooLong);

    std::string emoji;
    // Each family emoji is one grapheme, so 300 of them stay within the limit and reach the lexer,
    // which rejects the first one. One more character makes the input too long.
    for (int i = 0; i < 300; ++i) emoji += "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character each
    EXPECT_EQ(error(emoji).kind, CalcError::Kind::unexpectedChar);
    EXPECT_EQ(error(emoji + "1").kind, CalcError::Kind::tooLong);
}

TEST(CalcLexerTest, EmptyAndBlankInputsHaveNoTokens) {
    EXPECT_TRUE(tokens("").empty());
    EXPECT_TRUE(tokens(" \t\n ").empty());
}

}  // namespace
}  // namespace kelo
