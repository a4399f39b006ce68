/*
 * Turns an input string into calculator tokens by walking it one user-perceived character
 * (grapheme cluster) at a time. Each step tries, in order, whitespace, a number literal, a word,
 * the "->" arrow and a single-character operator. Anything left over is an error. Whitespace is
 * not emitted; it only sets the spaceBefore flag of the next token. Positions are 1-based grapheme
 * indices, and the first error stops tokenizing.
 */
#include "core/calculator/CalcLexer.hpp"

#include "core/calculator/CalcCatalog.hpp"
#include "core/calculator/CalcNumberParser.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <optional>
#include <unicode/uchar.h>

namespace kelo::CalcLexer {

namespace {

// Degree marks count as word characters so that "°C" lexes as one word.
constexpr char32_t kDegreeSign = 0x00B0;  // °
constexpr char32_t kOrdinalIndicator = 0x00BA;  // º, often typed for the degree sign

// Only a single-byte ASCII digit counts. "²" and other Unicode digits fall through to
// unexpectedChar.
bool isDigit(std::string_view character) {
    return character.size() == 1 && character[0] >= '0' && character[0] <= '9';
}

// A cluster's classes follow its first code point ("é" typed with a combining accent is a letter).
char32_t firstCodePoint(std::string_view character) {
    std::size_t offset = 0;
    return text::decodeCodePoint(character, offset);
}

bool isWhitespace(std::string_view character) {
    return text::isInSet(firstCodePoint(character), text::WhitespaceSet::unicodeWhiteSpace);
}

bool isWordCharacter(std::string_view character) {
    const char32_t cp = firstCodePoint(character);
    // Besides ICU's alphabetic property, ° and º are accepted, so "20°C" becomes a number followed
    // by the word "°C".
    return cp == kDegreeSign || cp == kOrdinalIndicator || u_isUAlphabetic(static_cast<UChar32>(cp));
}

std::optional<CalcTokenKind> operatorKind(std::string_view character) {
    if (character == "+") return CalcTokenKind::plus;
    // The hyphen, the minus sign and the en dash all read as minus.
    if (character == "-" || character == "\u2212" || character == "\u2013") return CalcTokenKind::minus;
    if (character == "*" || character == "\u00D7") return CalcTokenKind::star;
    if (character == "/" || character == "\u00F7") return CalcTokenKind::slash;
    if (character == "^") return CalcTokenKind::caret;
    if (character == "(") return CalcTokenKind::lparen;
    if (character == ")") return CalcTokenKind::rparen;
    if (character == ";") return CalcTokenKind::semicolon;
    if (character == ",") return CalcTokenKind::comma;
    if (character == "%") return CalcTokenKind::percent;
    if (character == "\u2192") return CalcTokenKind::arrow;
    return std::nullopt;
}

// Checked only after nothing else matched, so a currency glyph reports currency rather than
// unexpected character.
bool isCurrencySymbol(std::string_view character) {
    return character == "$" || character == "\u20AC" || character == "\u00A3" || character == "\u00A5";
}

}  // namespace

const std::unordered_set<std::string>& currencyWords() {
    static const std::unordered_set<std::string> words = {"usd",  "brl",   "eur",     "gbp",  "reais",
                                                          "real", "dolar", "dolares", "euro", "euros"};
    return words;
}

CalcExpected<std::vector<CalcToken>> tokenize(std::string_view input) {
    // The length limit is checked before any splitting, so an over-long input fails with tooLong
    // whatever else it contains.
    if (text::hasMoreGraphemesThan(input, maxCharacters)) return calcFailure(CalcError::Kind::tooLong);

    // bounds holds the byte offset of each cluster start plus one past the end, so count clusters
    // come from count + 1 offsets.
    const std::vector<std::size_t> bounds = text::graphemeBoundaries(input);
    const std::size_t count = bounds.size() - 1;
    auto character = [&](std::size_t i) { return input.substr(bounds[i], bounds[i + 1] - bounds[i]); };
    auto span = [&](std::size_t from, std::size_t to) {
        return std::string(input.substr(bounds[from], bounds[to] - bounds[from]));
    };

    std::vector<CalcToken> tokens;
    bool pendingSpace = false;
    auto emit = [&](CalcTokenKind kind, std::size_t from, std::size_t to, double number = 0) {
        // position converts the 0-based cluster index to 1-based. pendingSpace is consumed by the
        // token it was recorded for.
        tokens.push_back(CalcToken{kind, number, static_cast<int>(from) + 1, pendingSpace, span(from, to)});
        pendingSpace = false;
    };

    std::size_t i = 0;
    while (i < count) {
        const std::string_view c = character(i);

        if (isWhitespace(c)) {
            pendingSpace = true;
            ++i;
            continue;
        }

        // A number may start with "." only if a digit follows, so ".5" is a number while a lone
        // "." falls through to unexpectedChar.
        if (isDigit(c) || (c == "." && i + 1 < count && isDigit(character(i + 1)))) {
            // A separator belongs to the number only between digits: "1, 5" is 1, comma, 5.
            std::size_t end = i + 1;
            while (end < count) {
                const std::string_view d = character(end);
                // A "." or "," joins the literal only when a digit follows it. In "2, 5" the
                // literal stops at "2", and the comma becomes its own token.
                if (isDigit(d) || ((d == "." || d == ",") && end + 1 < count && isDigit(character(end + 1)))) {
                    ++end;
                } else {
                    break;
                }
            }
            const std::string literal = span(i, end);
            // Separator layout is judged by CalcNumberParser. A rejected literal such as
            // "1,234,567" fails with the text exactly as typed.
            const std::optional<double> value = CalcNumberParser::parse(literal);
            if (!value) return calcFailure(CalcError::invalidNumber(literal));
            emit(CalcTokenKind::number, i, end, *value);
            i = end;
            continue;
        }

        if (isWordCharacter(c)) {
            std::size_t end = i + 1;
            while (end < count && isWordCharacter(character(end))) ++end;
            // Words are normalised before the currency lookup, so "Dólares" and "USD" are refused
            // like "dolares" and "usd".
            if (currencyWords().count(CalcCatalog::normalize(span(i, end)))) {
                return calcFailure(CalcError::Kind::currency);
            }
            emit(CalcTokenKind::ident, i, end);
            i = end;
            continue;
        }

        // Checked before operatorKind so that "->" is one arrow token instead of a minus followed
        // by an unexpected ">".
        if (c == "-" && i + 1 < count && character(i + 1) == ">") {
            emit(CalcTokenKind::arrow, i, i + 2);
            i += 2;
            continue;
        }
        if (const std::optional<CalcTokenKind> kind = operatorKind(c)) {
            emit(*kind, i, i + 1);
            ++i;
            continue;
        }

        if (isCurrencySymbol(c)) return calcFailure(CalcError::Kind::currency);
        // The error carries the whole cluster and its 1-based index, so a flag or an emoji family
        // is reported as one character.
        return calcFailure(CalcError::unexpectedChar(std::string(c), static_cast<int>(i) + 1));
    }
    return tokens;
}

}  // namespace kelo::CalcLexer
