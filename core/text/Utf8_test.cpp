/*
 * Table-driven checks that isValidUTF8 and repairedUTF8 agree on valid and ill-formed input and
 * that repair always yields valid UTF-8. Further tests cover the UTF-16 round trip, lone
 * surrogates and encodeCodePoint's out-of-range values.
 */
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(Utf8Test, ValidationAndRepair) {
    struct Case {
        std::string input;
        bool valid;
        std::string repaired;
    };
    // Under the maximal-subpart rule, E2 82 is a valid prefix cut short and gives one U+FFFD. In
    // ED A0 80, C0 AF and F4 90 80 80, the second byte is out of range for the lead (or the lead
    // itself is invalid), so each byte is its own subpart.
    const Case cases[] = {
        {"", true, ""},
        {"a\u00e7\U0001F600", true, "a\u00e7\U0001F600"},
        {std::string("a\xff"
                     "b"),
         false, "a\uFFFDb"},
        {std::string("\xc3"), false, "\uFFFD"},  // truncated two-byte sequence
        {std::string("\xe2\x82"
                     "x"),
         false, "\uFFFDx"},  // maximal subpart is one replacement
        {std::string("\xed\xa0\x80"), false, "\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {std::string("\xc0\xaf"), false, "\uFFFD\uFFFD"},  // overlong
        {std::string("\xf4\x90\x80\x80"), false, "\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidUTF8(c.input), c.valid) << c.input;
        EXPECT_EQ(repairedUTF8(c.input), c.repaired) << c.input;
        // Whatever the input, the repaired output must itself validate.
        EXPECT_TRUE(isValidUTF8(repairedUTF8(c.input)));
    }
}

TEST(Utf8Test, Utf16RoundTripAndLength) {
    const std::string text = "a\u00e7\U0001F600";
    EXPECT_EQ(toUTF16(text), u"a\u00e7\U0001F600");
    EXPECT_EQ(fromUTF16(toUTF16(text)), text);
    // U+1F600 needs a surrogate pair, so the count is 1 + 1 + 2 = 4 units.
    EXPECT_EQ(utf16Length(text), 4u);
    EXPECT_EQ(fromUTF16(std::u16string{u'a', char16_t(0xD800), u'b'}), "a\uFFFDb");
    EXPECT_EQ(fromUTF16(std::u16string{char16_t(0xDC00)}), "\uFFFD");
    EXPECT_EQ(toUTF16(std::string("\xff")), u"\uFFFD");
}

TEST(Utf8Test, EncodeCodePoint) {
    EXPECT_EQ(encodeCodePoint(U'A'), "A");
    EXPECT_EQ(encodeCodePoint(0x2026), "\u2026");
    EXPECT_EQ(encodeCodePoint(0x1F600), "\U0001F600");
    EXPECT_EQ(encodeCodePoint(0xD800), "\uFFFD");
    EXPECT_EQ(encodeCodePoint(0x110000), "\uFFFD");
}

}  // namespace
}  // namespace kelo::text
