/*
 * Tabulates DockBadge parsing, dot detection, summaries and equality over blanks, numbers,
 * separators, caps, foreign digits, invisible characters, invalid bytes and overlong input. Each
 * failing row prints its label and the summary of what was parsed, so the row can be found.
 * Equality depends on canonical comparison of mark texts, which the last test checks directly.
 */
#include "core/slack/DockBadge.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

using O = std::optional<std::string>;

// Lets rows hold an owned optional string, while parse itself takes a view.
DockBadge parse(const O& label) {
    return DockBadge::parse(label);
}

// Rows are grouped into no badge, counts and marks. Marks keep the trimmed label, "+" included,
// and a label that overflows 64 bits becomes a mark however long it is.
TEST(DockBadgeTest, ParseTable) {
    // One past INT64_MAX, twenty nines and ten thousand digits all fail the 64-bit parse.
    const std::string twentyNines(20, '9');
    const std::string longDigits(10000, '7');
    struct Case {
        O label;
        DockBadge expected;
    };
    const Case cases[] = {
        // No badge: nothing, or blanks of any kind.
        {std::nullopt, DockBadge::none()},
        {"", DockBadge::none()},
        {" \t\r\n ", DockBadge::none()},
        {"\n", DockBadge::none()},
        {"\u00A0\u2028\u3000", DockBadge::none()},
        // Numbers.
        {"5", DockBadge::count(5, false)},
        {" 5 ", DockBadge::count(5, false)},
        {"\u00A05\u00A0", DockBadge::count(5, false)},
        {"12\u2029", DockBadge::count(12, false)},
        {"0", DockBadge::count(0, false)},
        {"007", DockBadge::count(7, false)},
        {"99+", DockBadge::count(99, true)},
        {" 5+\n", DockBadge::count(5, true)},
        {"1.234", DockBadge::count(1234, false)},
        {"1,234", DockBadge::count(1234, false)},
        {"1.234,5+", DockBadge::count(12345, true)},
        {"9223372036854775807", DockBadge::count(INT64_MAX, false)},
        // Marks keep the trimmed label, the "+" included.
        {"+", DockBadge::mark("+")},
        {" ++ ", DockBadge::mark("++")},
        {"99++", DockBadge::mark("99++")},
        {".", DockBadge::mark(".")},
        {",.+", DockBadge::mark(",.+")},
        {"•", DockBadge::mark("•")},
        {"1 2", DockBadge::mark("1 2")},
        {"-5", DockBadge::mark("-5")},
        {"\u22125", DockBadge::mark("\u22125")},
        {"+5", DockBadge::mark("+5")},
        {"5a", DockBadge::mark("5a")},
        {"new", DockBadge::mark("new")},
        {"\u0663", DockBadge::mark("\u0663")},  // Arabic-Indic three
        {"\uFF15", DockBadge::mark("\uFF15")},  // full-width five
        {"1\u200B2", DockBadge::mark("1\u200B2")},  // zero-width space is not a blank
        {"\u200B5", DockBadge::mark("\u200B5")},
        {"5\u0301", DockBadge::mark("5\u0301")},
        {"\xFF" "5", DockBadge::mark("\xFF" "5")},
        // Too large for 64 bits.
        {"9223372036854775808", DockBadge::mark("9223372036854775808")},
        {twentyNines, DockBadge::mark(twentyNines)},
        {twentyNines + "+", DockBadge::mark(twentyNines + "+")},
        {longDigits, DockBadge::mark(longDigits)},
    };
    for (const auto& c : cases) {
        // When the label is absent, "<absent>" is printed in its place.
        EXPECT_EQ(parse(c.label), c.expected) << c.label.value_or("<absent>") << " -> " << parse(c.label).summary();
    }
}

// Trimming removes only the outer blanks, so all 10000 characters of the body survive.
TEST(DockBadgeTest, ParseLongLabelKeepsItWhole) {
    std::string label(10000, 'x');
    label = "  " + label + "\n";
    const DockBadge badge = parse(label);
    ASSERT_EQ(badge.kind, DockBadge::Kind::mark);
    EXPECT_EQ(badge.text.size(), 10000u);
}

// Grapheme counting treats a flag pair, a skin-toned emoji or a base with an accent as one
// character. Any letter or decimal digit rules a label out.
TEST(DockBadgeTest, IsDotLikeTable) {
    const std::pair<const char*, bool> cases[] = {
        {"•", true},
        {" • ", true},
        {"\u00A0•\n", true},
        {"••", true},
        {"•••", true},
        {"!!!", true},
        {"•\u0301", true},  // one character: a mark with an accent on it
        {"🇧🇷🇧🇷🇧🇷", true},  // three characters of two scalars each
        {"👍🏽", true},
        {"••••", false},
        {"🇧🇷🇧🇷🇧🇷🇧🇷", false},
        {"", false},
        {"  \n", false},
        {"é", false},
        {"e\u0301", false},
        {"x", false},
        {"漢", false},
        {"5", false},
        {"•5", false},
        {"\u0663", false},  // an Arabic-Indic digit is a decimal digit
        {"\uFF15", false},
    };
    for (const auto& [label, dotLike] : cases) EXPECT_EQ(DockBadge::isDotLike(label), dotLike) << label;
}

TEST(DockBadgeTest, Summary) {
    EXPECT_EQ(DockBadge::count(12, false).summary(), "12 não lidas");
    EXPECT_EQ(DockBadge::count(99, true).summary(), "99+ não lidas");
    EXPECT_EQ(DockBadge::mark("•").summary(), "selo sem número: \"•\"");
    EXPECT_EQ(DockBadge::none().summary(), "sem selo");
}

// A count never equals a mark, even one with the same digits. A mark compares by canonical text,
// so the composed and decomposed accents are equal.
TEST(DockBadgeTest, EqualityIsByCaseAndPayload) {
    EXPECT_NE(DockBadge::count(5, false), DockBadge::count(5, true));
    EXPECT_NE(DockBadge::count(5, false), DockBadge::count(6, false));
    EXPECT_NE(DockBadge::mark("5"), DockBadge::count(5, false));
    EXPECT_NE(DockBadge::mark("a"), DockBadge::mark("b"));
    // A composed and a decomposed accent are the same text.
    EXPECT_EQ(DockBadge::mark("\u00E9"), DockBadge::mark("e\u0301"));
}

}  // namespace
}  // namespace kelo
