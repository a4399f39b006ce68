/*
 * Pins down which code points each WhitespaceSet holds, among them no-break space, ideographic
 * space, VT, NEL, the line separator and zero-width space. Further tests check trimming, blank
 * detection and collapsing against those sets, including ill-formed bytes and a combining mark.
 */
#include "core/text/Whitespace.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(WhitespaceTest, SetsDifferWhereTheRulesNeedThem) {
    struct Case {
        char32_t c;
        bool unicode, withNewlines, whitespaces, spacesTabs, newlines;
    };
    // The booleans follow the Case fields in order: unicode, withNewlines, whitespaces,
    // spacesTabs, newlines. VT and NEL count as line breaks and not as spaces.
    const Case cases[] = {
        {U' ', true, true, true, true, false},       {U'\t', true, true, true, true, false},
        {U'\n', true, true, false, false, true},     {U'\r', true, true, false, false, true},
        {0x0B, true, true, false, false, true},      {0x85, true, true, false, false, true},
        {0xA0, true, true, true, false, false},  // no-break space is Zs
        {0x2028, true, true, false, false, true},    {0x3000, true, true, true, false, false},
        {0x200B, false, false, false, false, false},  // zero-width space is not white space
        {U'a', false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // Failures print the code point in hex.
        EXPECT_EQ(isInSet(c.c, WhitespaceSet::unicodeWhiteSpace), c.unicode) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isInSet(c.c, WhitespaceSet::whitespacesAndNewlines), c.withNewlines) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isInSet(c.c, WhitespaceSet::whitespaces), c.whitespaces) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isInSet(c.c, WhitespaceSet::spacesAndTabs), c.spacesTabs) << std::hex << uint32_t(c.c);
        EXPECT_EQ(isInSet(c.c, WhitespaceSet::newlines), c.newlines) << std::hex << uint32_t(c.c);
    }
}

TEST(WhitespaceTest, Trimming) {
    // U+00A0 is Zs, so the default set trims it along with the tab and the CR LF.
    EXPECT_EQ(trimmed(" \t\u00a0Olá\r\n"), "Olá");
    // Under whitespaces the newline at each end stops trimming, so the text comes back unchanged.
    EXPECT_EQ(trimmed("\n x \n", WhitespaceSet::whitespaces), "\n x \n");
    EXPECT_EQ(trimmed("\t x \n", WhitespaceSet::spacesAndTabs), "x \n");
    EXPECT_EQ(trimmed("   "), "");
    EXPECT_EQ(trimmed(""), "");
    EXPECT_EQ(trimmedStart("  a  "), "a  ");
    EXPECT_EQ(trimmedEnd("  a  "), "  a");
    // The combining accent is not white space, so trimming never separates it from its base
    // letter.
    EXPECT_EQ(trimmed(" e\u0301 "), "e\u0301");
    // The FF byte decodes as U+FFFD, which no set holds, so it survives while the spaces around it
    // are trimmed.
    EXPECT_EQ(trimmed(std::string(" \xff ")), "\xff");
}

TEST(WhitespaceTest, BlankAndCollapse) {
    EXPECT_TRUE(isBlank(""));
    // U+3000, the ideographic space, is Zs, so the default set accepts it.
    EXPECT_TRUE(isBlank(" \n\u3000"));
    EXPECT_FALSE(isBlank(" . "));
    EXPECT_EQ(collapsedWhitespace("  a \n\t b  "), "a b");
}

}  // namespace
}  // namespace kelo::text
