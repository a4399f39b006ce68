/*
 * Checks SafariReadingParser against a table of replies and against the cleaning rules. The reply
 * table pins what parse keeps: an integral count "m" of zero or less means no media, and a boolean
 * "p" picks playing or paused. A missing or null "p" with media keeps the texts but stays
 * unreadable. Any "e" member, a missing count, a wrongly typed member or undecodable input gives
 * an unreadable reading with empty texts. The other tests show that texts pass through clean,
 * which blanks control characters, trims Unicode blanks and cuts by grapheme.
 */
#include "core/nowplaying/SafariReadingParser.hpp"

#include "core/text/Graphemes.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

using P = SafariTabPlayback;

TEST(SafariReadingParserTest, Replies) {
    struct Case {
        std::string reply;
        SafariJSReading expected;
    };
    const Case cases[] = {
        {R"({"m":1,"p":true,"t":"Song","a":"Band"})", {P::playing, "Song", "Band"}},
        {R"({"m":3,"p":false,"t":"Song","a":""})", {P::paused, "Song", ""}},
        {R"({"m":0,"p":null,"t":"Page title","a":""})", {P::noMedia, "Page title", ""}},
        {R"({"m":-1,"t":"x"})", {P::noMedia, "x", ""}},
        // media that did not say whether it plays keeps its texts
        {R"({"m":2,"p":null,"t":"Song","a":"Band"})", {P::unreadable, "Song", "Band"}},
        {R"({"m":2})", {P::unreadable, "", ""}},
        // the page threw
        {R"({"e":"TypeError: x is undefined"})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":true,"t":"Song","e":"late"})", {P::unreadable, "", ""}},
        // no count
        {R"({"p":true,"t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":null,"p":true,"t":"Song"})", {P::unreadable, "", ""}},
        // members of another type fail the whole reading
        {R"({"m":"2","p":true,"t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":1.5,"p":true,"t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":1e300,"p":true,"t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":"true","t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":1,"t":"Song"})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":true,"t":5})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":true,"a":["x"]})", {P::unreadable, "", ""}},
        {R"({"m":1,"p":true,"e":{}})", {P::unreadable, "", ""}},
        // other members are ignored
        {R"({"m":1,"p":true,"t":"Song","x":[1,{"y":2}]})", {P::playing, "Song", ""}},
        {R"( {"m":1.0,"p":false} )", {P::paused, "", ""}},
        // not an object, not JSON, not UTF-8
        {"[1,2]", {P::unreadable, "", ""}},
        {"\"ok\"", {P::unreadable, "", ""}},
        {"", {P::unreadable, "", ""}},
        {"missing value", {P::unreadable, "", ""}},
        {"{\"m\":1,\"p\":true,\"t\":\"\xff\"}", {P::unreadable, "", ""}},
    };
    // Streaming the reply into the failure message names the row that broke, since the table has
    // no case names.
    for (const auto& c : cases) EXPECT_EQ(SafariReadingParser::parse(c.reply), c.expected) << c.reply;
}

TEST(SafariReadingParserTest, TitlesAreCleanedAndCut) {
    const auto reading =
        SafariReadingParser::parse(R"({"m":1,"p":true,"t":"  Line\none\ttwo\u0000 ","a":"\u007fBand\r\n"})");
    // The JSON escapes decode to a line break, a tab and NUL; each becomes one blank, and the
    // blanks at the ends are trimmed away.
    EXPECT_EQ(reading.title, "Line one two");
    EXPECT_EQ(reading.artist, "Band");

    std::string longTitle;
    // Each piece is one grapheme made of two code points, so 300 pieces hold 600 code points; the
    // cut to 120 must land on whole graphemes.
    for (int i = 0; i < 300; ++i) longTitle += (i % 2 == 0) ? "e\u0301" : "🇧🇷";  // two code points each
    const auto cut = SafariReadingParser::parse(R"({"m":1,"p":false,"t":")" + longTitle + R"("})");
    EXPECT_EQ(text::graphemeCount(cut.title), 120u);
    EXPECT_EQ(cut.title, text::graphemePrefix(longTitle, 120));
}

TEST(SafariReadingParserTest, Clean) {
    struct Case {
        std::string input;
        std::size_t limit;
        std::string expected;
    };
    // Clean keeps one blank for each control byte rather than collapsing runs, and trims Unicode
    // blanks such as U+2028 and U+00A0; unlike parse, it turns an invalid UTF-8 byte into U+FFFD
    // instead of failing.
    const Case cases[] = {
        {"", 120, ""},
        {"  a\nb  ", 120, "a b"},
        {"\u2028title\u00A0", 120, "title"},
        {"ab\x01\x02"
         "cd",
         120, "ab  cd"},
        {"abcdef", 3, "abc"},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},
        {"   ", 5, ""},
        {"x\xffy", 120, "x\uFFFDy"},
    };
    for (const auto& c : cases) EXPECT_EQ(SafariReadingParser::clean(c.input, c.limit), c.expected) << c.input;
}

}  // namespace
}  // namespace kelo
