/*
 * Checks the keypad's editing rules, its key table and grid, and the keypad preference against
 * fixed expectations. The main test drives CalculatorKeypad::apply from a table of before states,
 * keys and expected after states, including UTF-16 cases with an emoji that takes two units.
 * Another test types a whole expression key by key and hands the text to CalculatorEngine, tying
 * the keypad's symbols to what the engine reads. The grid test walks
 * CalculatorKeypadLayout::rows() to confirm that each key appears once and that every row fills
 * the column count.
 */
#include "core/calculator/CalculatorKeypad.hpp"

#include "core/calculator/CalculatorEngine.hpp"
#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>
#include <set>
#include <unordered_set>

namespace kelo {
namespace {

using Key = CalcKey::Kind;

// Short builders keep the case table to one line per case.
CalcKey key(Key kind) {
    return CalcKey::of(kind);
}
CalcKey digit(int n) {
    return CalcKey::digitKey(n);
}

// One table row; confirms defaults to false, so only the equals rows need to set it.
struct EditCase {
    const char* what;
    CalcEditState before;
    CalcKey key;
    CalcEditState after;
    bool confirms = false;
};

// "😀" is U+1F600: one character, two UTF-16 units, four UTF-8 bytes.
const std::string emoji = "\xF0\x9F\x98\x80";

TEST(CalculatorKeypadTest, AppliesKeysAtTheCaret) {
    const std::vector<EditCase> cases = {
        {"digit on empty", {"", 0, 0}, digit(7), {"7", 1, 0}},
        {"comma on empty starts a number", {"", 0, 0}, key(Key::decimal), {"0,", 2, 0}},
        {"backspace on empty", {"", 0, 0}, key(Key::backspace), {"", 0, 0}},
        {"equals confirms and keeps the state", {"1+2", 1, 1}, key(Key::equals), {"1+2", 1, 1}, true},
        {"comma after digits", {"12", 2, 0}, key(Key::decimal), {"12,", 3, 0}},
        {"comma after a comma", {"12,", 3, 0}, key(Key::decimal), {"12,", 3, 0}},
        {"comma after an operator", {"12,5+", 5, 0}, key(Key::decimal), {"12,5+0,", 7, 0}},
        {"comma in a number with a point", {"1.5", 3, 0}, key(Key::decimal), {"1.5", 3, 0}},
        {"comma in a number with a comma", {"2+12,50", 7, 0}, key(Key::decimal), {"2+12,50", 7, 0}},
        {"comma after a point", {"1.", 2, 0}, key(Key::decimal), {"1.", 2, 0}},
        {"digit run reaching the start", {"3\u00D74", 1, 0}, key(Key::decimal), {"3,\u00D74", 2, 0}},
        {"comma after a space", {"3 ", 2, 0}, key(Key::decimal), {"3 0,", 4, 0}},
        {"comma after a letter", {"pi", 2, 0}, key(Key::decimal), {"pi0,", 4, 0}},
        {"comma after a non-ASCII digit", {"\u0663", 1, 0}, key(Key::decimal), {"\u06630,", 3, 0}},
        {"comma replaces a selection", {"12+34", 3, 2}, key(Key::decimal), {"12+0,", 5, 0}},
        {"operator replaces a selection", {"1234", 1, 2}, key(Key::multiply), {"1\u00D74", 2, 0}},
        {"backspace deletes a selection", {"1234", 1, 2}, key(Key::backspace), {"14", 1, 0}},
        {"backspace in the middle", {"1234", 2, 0}, key(Key::backspace), {"134", 1, 0}},
        {"backspace after a non-ASCII operator", {"3\u22124", 2, 0}, key(Key::backspace), {"34", 1, 0}},
        {"backspace after an emoji takes both halves", {"1" + emoji, 3, 0}, key(Key::backspace), {"1", 1, 0}},
        {"backspace inside an emoji leaves no broken text", {emoji, 1, 0}, key(Key::backspace), {"\uFFFD", 0, 0}},
        {"insert after an emoji counts UTF-16", {emoji + "1", 2, 0}, key(Key::add), {emoji + "+1", 3, 0}},
        {"selection over an emoji", {"1" + emoji + "2", 1, 2}, digit(5), {"152", 2, 0}},
        {"clear empties and resets", {"12+3", 2, 1}, key(Key::clear), {"", 0, 0}},
        {"location past the end is clamped", {"12", 99, 0}, digit(3), {"123", 3, 0}},
        {"negative location becomes 0", {"12", -4, 0}, digit(3), {"312", 1, 0}},
        {"selection past the end is cut", {"123", 1, 50}, digit(9), {"19", 2, 0}},
        {"negative selection length is none", {"123", 1, -2}, key(Key::backspace), {"23", 0, 0}},
        {"clamped caret before backspace", {"12", 7, 0}, key(Key::backspace), {"1", 1, 0}},
        {"equals clamps what it returns", {"12", 7, 3}, key(Key::equals), {"12", 2, 0}, true},
        {"percent", {"15", 2, 0}, key(Key::percent), {"15%", 3, 0}},
        {"subtract inserts the minus sign", {"5", 1, 0}, key(Key::subtract), {"5\u2212", 2, 0}},
        {"parentheses", {"", 0, 0}, key(Key::openParen), {"(", 1, 0}},
    };
    // Each case starts from its own before state, so no case depends on another.
    for (const auto& c : cases) {
        const CalcKeyResult result = CalculatorKeypad::apply(c.key, c.before);
        // On a mismatch the message names the case and prints the text and selection that came
        // back.
        EXPECT_EQ(result.state, c.after) << c.what << ": got \"" << result.state.text << "\" "
                                         << result.state.selectionLocation << "," << result.state.selectionLength;
        EXPECT_EQ(result.confirms, c.confirms) << c.what;
    }
}

TEST(CalculatorKeypadTest, EditStateHelpers) {
    EXPECT_EQ(CalcEditState::atEnd("1" + emoji), (CalcEditState{"1" + emoji, 3, 0}));
    // Length 9 is cut to 1, the only unit left after location 2 in a three-unit text.
    EXPECT_EQ((CalcEditState{"abc", 2, 9}.clamped()), (CalcEditState{"abc", 2, 1}));
    EXPECT_EQ((CalcEditState{"abc", -1, -1}.clamped()), (CalcEditState{"abc", 0, 0}));
    // The caret lands after the inserted text: location 1 plus two units gives 3.
    EXPECT_EQ(CalculatorKeypad::insert("xy", {"ab", 1, 0}), (CalcEditState{"axyb", 3, 0}));
}

// Starts from a default state and feeds each press's result into the next, as the field would.
TEST(CalculatorKeypadTest, WhatTheKeysTypeIsReadByTheCalculator) {
    const std::vector<CalcKey> presses = {
        key(Key::openParen), digit(7), key(Key::divide), digit(2), key(Key::closeParen), key(Key::multiply), digit(4),
        key(Key::subtract),  digit(1), key(Key::add),    digit(2), key(Key::decimal),    digit(5),         key(Key::percent),
    };
    CalcEditState state;
    for (const auto& k : presses) state = CalculatorKeypad::apply(k, state).state;
    EXPECT_EQ(state.text, "(7\u00F72)\u00D74\u22121+2,5%");
    // Only the outcome kind is checked, so this passes as long as the engine reads the typed text
    // as a value.
    EXPECT_EQ(CalculatorEngine::evaluate(state.text).kind(), CalcOutcome::Kind::value);
}

TEST(CalculatorKeypadTest, KeyTableAndGrid) {
    EXPECT_EQ(digit(4).label(), "4");
    EXPECT_EQ(key(Key::decimal).accessibilityLabel(), "vírgula");
    EXPECT_EQ(key(Key::divide).accessibilityLabel(), "dividido por");
    EXPECT_EQ(key(Key::backspace).label(), "\u232B");
    // A key with no insertion returns nullopt, which apply treats as leaving the text unchanged.
    EXPECT_EQ(key(Key::backspace).insertion(), std::nullopt);
    EXPECT_EQ(key(Key::subtract).insertion(), "\u2212");

    std::set<Key> operators;
    // Walks the kinds by integer value from 0 up to equals and keeps those that isOperator
    // accepts.
    for (int k = 0; k <= static_cast<int>(Key::equals); ++k) {
        if (key(static_cast<Key>(k)).isOperator()) operators.insert(static_cast<Key>(k));
    }
    EXPECT_EQ(operators, (std::set<Key>{Key::add, Key::subtract, Key::multiply, Key::divide}));

    // Every row fills the six columns; each of the 21 keys appears once.
    std::unordered_set<CalcKey> seen;
    std::vector<std::string> labels;
    for (const auto& row : CalculatorKeypadLayout::rows()) {
        int columns = 0;
        for (const auto& cell : row) {
            columns += cell.span;
            // insert reports false for a key already seen, so a duplicate fails here and prints
            // its label.
            EXPECT_TRUE(seen.insert(cell.key).second) << cell.key.label();
            labels.push_back(cell.key.label());
        }
        EXPECT_EQ(columns, CalculatorKeypadLayout::columns);
    }
    EXPECT_EQ(seen.size(), 21u);
    EXPECT_EQ(labels,
              (std::vector<std::string>{"7", "8", "9", "\u00F7", "(",      ")", "4",      "5", "6", "\u00D7", "%",
                                        "C", "1", "2", "3",      "\u2212", ",", "\u232B", "0", "+", "="}));
    EXPECT_EQ(CalculatorKeypadLayout::rows()[3][0].span, 3);
    EXPECT_EQ(CalculatorKeypadLayout::rows()[3][2].span, 2);
    // Digit keys must compare unequal, or the set above could not tell them apart.
    EXPECT_NE(digit(1), digit(2));
}

TEST(CalculatorKeypadTest, PreferenceDefaultsToShown) {
    // A fresh MemoryDefaults holds no value, so the default applies until one is set.
    MemoryDefaults defaults;
    EXPECT_TRUE(CalculatorKeypadPreference::isVisible(defaults));
    defaults.set(CalculatorKeypadPreference::showKeypadKey, false);
    EXPECT_FALSE(CalculatorKeypadPreference::isVisible(defaults));
    defaults.set(CalculatorKeypadPreference::showKeypadKey, true);
    EXPECT_TRUE(CalculatorKeypadPreference::isVisible(defaults));
}

}  // namespace
}  // namespace kelo
