/*
 * Tests the navigation and pop-up rules on tables of addresses. Also tests the output reader on
 * chunked input, garbage lines, the length cap, and a last line without its end.
 */
#include "core/cursor/CursorLoginRules.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

using Kind = CursorLoginOutput::Event::Kind;

TEST(CursorLoginRulesTest, Navigation) {
    // Only https and about pass, in any case. Http, other schemes, and addresses without a scheme,
    // including "//host" and an empty string, are refused.
    const std::pair<const char*, bool> rows[] = {
        {"https://cursor.com/settings", true},
        {"HTTPS://authenticator.cursor.sh/", true},
        {"https://accounts.google.com/o/oauth2", true},  // the sign-in providers' own pages
        {"about:blank", true},
        {"About:srcdoc", true},
        {"http://cursor.com/settings", false},
        {"HTTP://cursor.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<b>x</b>", false},
        {"blob:https://cursor.com/1234", false},
        {"cursor://open", false},
        {"//cursor.com/settings", false},  // no scheme
        {"cursor.com/settings", false},
        {":https", false},
        {"1https://cursor.com", false},  // a scheme starts with a letter
        {"ht tps://cursor.com", false},
        {"", false},
    };
    for (const auto& [address, allowed] : rows) {
        EXPECT_EQ(CursorLoginRules::allowsNavigation(address), allowed) << address;
    }
}

TEST(CursorLoginRulesTest, PopUps) {
    EXPECT_EQ(CursorLoginRules::popupTarget("https://cursor.com/login"), "https://cursor.com/login");
    EXPECT_EQ(CursorLoginRules::popupTarget("Https://github.com/login/oauth"), "Https://github.com/login/oauth");
    // about: is allowed for navigation but not as a pop-up target.
    for (const char* ignored : {"http://cursor.com/login", "about:blank", "javascript:open()", "", "mailto:a@b.c"}) {
        EXPECT_EQ(CursorLoginRules::popupTarget(ignored), std::nullopt) << ignored;
    }
    EXPECT_EQ(CursorLoginRules::popupTarget(std::nullopt), std::nullopt);
}

TEST(CursorLoginOutputTest, TheFirstValidLineIsTheValueAndOnlyOnce) {
    CursorLoginOutput output;
    // Split anywhere: the line is what counts, not the chunks.
    EXPECT_TRUE(output.feed("abc").empty());
    const auto events = output.feed("DEF.123\nsecond\n");
    ASSERT_EQ(events.size(), 2u);
    // "abc" and "DEF.123" join into one 10-byte value, and the next line is extra.
    EXPECT_EQ(events[0], (CursorLoginOutput::Event{Kind::value, "abcDEF.123", 10}));
    EXPECT_EQ(events[1], (CursorLoginOutput::Event{Kind::extra, {}, 6}));
    EXPECT_TRUE(output.delivered());
    // A second copy of the value after delivery is still reported only as extra.
    EXPECT_EQ(output.feed("abcDEF.123\n"), (std::vector<CursorLoginOutput::Event>{{Kind::extra, {}, 10}}));
}

TEST(CursorLoginOutputTest, GarbageLinesAreDroppedWithoutTheirContent) {
    CursorLoginOutput output;
    // The invalid lines here are one with spaces, an empty line, a two-byte non-ASCII line, and
    // one with ";". Only their sizes are reported.
    const auto events = output.feed("not a value\n\n\xc3\xa1\nvalue;x\nok-value\n");
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0], (CursorLoginOutput::Event{Kind::invalid, {}, 11}));
    EXPECT_EQ(events[1], (CursorLoginOutput::Event{Kind::invalid, {}, 0}));
    EXPECT_EQ(events[2], (CursorLoginOutput::Event{Kind::invalid, {}, 2}));
    EXPECT_EQ(events[3], (CursorLoginOutput::Event{Kind::invalid, {}, 7}));
    EXPECT_EQ(events[4], (CursorLoginOutput::Event{Kind::value, "ok-value", 8}));
}

TEST(CursorLoginOutputTest, TheCapCountsTheWholeLineAcrossChunks) {
    CursorLoginOutput output;
    const std::string atCap(8192, 'a');
    // A line of exactly 8192 bytes is still accepted as a value.
    EXPECT_EQ(output.feed(atCap + "\n"), (std::vector<CursorLoginOutput::Event>{{Kind::value, atCap, 8192}}));

    CursorLoginOutput over;
    // 5000 plus 4000 bytes without a line end pass the cap, and the size reported is all 9000.
    EXPECT_TRUE(over.feed(std::string(5000, 'b')).empty());
    EXPECT_TRUE(over.feed(std::string(4000, 'b')).empty());
    // The next line starts clean.
    const auto events = over.feed("\ngood\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], (CursorLoginOutput::Event{Kind::overlong, {}, 9000}));
    EXPECT_EQ(events[1], (CursorLoginOutput::Event{Kind::value, "good", 4}));
}

TEST(CursorLoginOutputTest, ALastLineWithoutItsEndIsJudgedAtTheEnd) {
    CursorLoginOutput output;
    EXPECT_TRUE(output.feed("tail").empty());
    // A second finish finds no pending bytes and reports nothing.
    EXPECT_EQ(output.finish(), (std::vector<CursorLoginOutput::Event>{{Kind::value, "tail", 4}}));
    EXPECT_TRUE(output.finish().empty());

    CursorLoginOutput overlong;
    // 8193 bytes, one past the cap, with no line end are still reported as overlong by finish.
    EXPECT_TRUE(overlong.feed(std::string(8193, 'x')).empty());
    EXPECT_EQ(overlong.finish(), (std::vector<CursorLoginOutput::Event>{{Kind::overlong, {}, 8193}}));
}

}  // namespace
}  // namespace kelo
