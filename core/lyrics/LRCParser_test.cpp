/*
 * Checks LRCParser::parse on whole documents and parseTimestamp on single tags. Timed lines come
 * out sorted by time, with file order breaking ties, and a line with several tags is repeated once
 * per tag. Metadata and offset tags are read, word tags are stripped, and text with no valid time
 * tag falls back to plain lines. Documents past the per-line tag, timed-line or text bounds are
 * refused. Most tests are tables whose inputs go straight to the parser and whose results are
 * compared whole.
 */
#include "core/lyrics/LRCParser.hpp"

#include "core/text/NumberText.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Lines = std::vector<LyricLine>;

TEST(LRCParserTest, WorkedExample) {
    // Traced: [offset:+500] loses its '+' and sets 500 ms, and [01:02:50] is 60 + 2 + 0.50 = 62.5
    // s, so "Hey" appears at 12.0 and 62.5. Stripping <00:05.80> leaves a double space that
    // collapses to one. "Credits" has no time tag and is dropped because the document is synced.
    const LyricsDocument document = LRCParser::parse("[ti:Song]\n"
                                                     "[offset:+500]\n"
                                                     "[00:12.00][01:02:50]Hey\n"
                                                     "[00:05.10]First <00:05.80>word\n"
                                                     "Credits\n");
    EXPECT_EQ(document.lines, (Lines{{5.1, "First word"}, {12.0, "Hey"}, {62.5, "Hey"}}));
    EXPECT_EQ(document.metadata, (std::map<std::string, std::string>{{"ti", "Song"}}));
    EXPECT_EQ(document.offsetMilliseconds, 500);
    EXPECT_TRUE(document.isSynced);
}

TEST(LRCParserTest, RealFileWithRepeatedChorusAndWindowsLineEnds) {
    // The byte-order mark is removed, and both the CR LF endings and the lone CR after "Refrão"
    // split lines. [length: 03:21] is metadata because its key is all letters, and its value is
    // trimmed. The bare [00:45.00] gives an empty line.
    const LyricsDocument document = LRCParser::parse("\xEF\xBB\xBF[ar:Tom Jobim]\r\n"
                                                     "[al:Wave]\r\n"
                                                     "[length: 03:21]\r\n"
                                                     "[by:]\r\n"
                                                     "\r\n"
                                                     "[00:10.00]Vou te contar\r\n"
                                                     "[00:30.00][01:30.00][02:30.00]Refrão\r"
                                                     "[00:45.00]\r\n"
                                                     "[00:50.00]Os olhos já não podem ver\n");
    EXPECT_EQ(document.metadata, (std::map<std::string, std::string>{
                                     {"ar", "Tom Jobim"}, {"al", "Wave"}, {"length", "03:21"}, {"by", ""}}));
    EXPECT_EQ(document.lines, (Lines{{10.0, "Vou te contar"},
                                     {30.0, "Refrão"},
                                     {45.0, ""},
                                     {50.0, "Os olhos já não podem ver"},
                                     {90.0, "Refrão"},
                                     {150.0, "Refrão"}}));
    EXPECT_TRUE(document.isSynced);
}

TEST(LRCParserTest, EmptyAndUnsyncedTexts) {
    // Blank input of any kind gives a default document: no lines, no metadata, offset 0, unsynced.
    for (const char* blank : {"", "\n\n", "  \t \r\n  "}) {
        EXPECT_EQ(LRCParser::parse(blank), LyricsDocument{}) << '"' << blank << '"';
    }
    // [00:60.00] fails the below-60 seconds rule, so no line is timed and the non-tag lines are
    // kept with time 0. "[ar:X] hello" stays as text, yet its leading tag still sets ar,
    // overwriting "Someone".
    const LyricsDocument plain = LRCParser::parse("[ar:Someone]\n"
                                                  "  [Chorus]  \n"
                                                  "Hello <00:01.00>there\n"
                                                  "\n"
                                                  "[00:60.00]Not a time\n"
                                                  "[ar:X] hello\n");
    EXPECT_FALSE(plain.isSynced);
    EXPECT_EQ(plain.lines,
              (Lines{{0, "[Chorus]"}, {0, "Hello there"}, {0, "[00:60.00]Not a time"}, {0, "[ar:X] hello"}}));
    EXPECT_EQ(plain.metadata, (std::map<std::string, std::string>{{"ar", "X"}}));
}

TEST(LRCParserTest, TimeTags) {
    struct Case {
        const char* tag;
        std::optional<double> seconds;
    };
    // A third piece is read as a fraction after "0.", so "00:12:5" is 12.5, not 12.05. Twenty-one
    // nines round to 1.0, which pushes the seconds to 60 and fails the tag. Minutes only need to
    // fit in int64.
    const std::vector<Case> cases = {
        {"00:12", 12.0},
        {"00:12.5", 12.5},
        {"00:12.50", 12.5},
        {"00:12.500", 12.5},
        {"00:12:50", 12.5},
        {"00:12:5", 12.5},
        {"0:5", 5.0},
        {"120:00.00", 7200.0},
        {"00:59:99", 59.99},
        {"00:59.999", 59.999},
        {"00:60.00", std::nullopt},
        {"00:60:00", std::nullopt},
        {"00:59:999999999999999999999", std::nullopt},
        {"-1:00.00", std::nullopt},
        {" 00:12.00", std::nullopt},
        {"00:.5", std::nullopt},
        {"00:5.", std::nullopt},
        {"00:1.2.3", std::nullopt},
        {"00:12:", std::nullopt},
        {"1:00:00:00", std::nullopt},
        {"00", std::nullopt},
        {"", std::nullopt},
        {":12", std::nullopt},
        {"+1:00", std::nullopt},
        {"00:+5", std::nullopt},
        {"00:1e1", std::nullopt},
        {"00:12.5 ", std::nullopt},
        {"99999999999999999999:00", std::nullopt},
        {"9223372036854775807:00", 9223372036854775807.0 * 60},
    };
    for (const Case& c : cases) {
        const std::optional<double> seconds = LRCParser::parseTimestamp(c.tag);
        // The ASSERT stops the test on a presence mismatch, so the line below never dereferences
        // an absent optional.
        ASSERT_EQ(seconds.has_value(), c.seconds.has_value()) << c.tag;
        if (seconds) { EXPECT_DOUBLE_EQ(*seconds, *c.seconds) << c.tag; }
    }
}

TEST(LRCParserTest, TagRuns) {
    struct Case {
        const char* line;
        Lines lines;
    };
    // A space ends a tag run, so a later time tag or a metadata tag stays in the text. Equal times
    // keep file order. In "a <00:01.50>   b" the removal leaves four spaces, and collapsing pairs
    // yields two.
    const std::vector<Case> cases = {
        {"[00:01.00] [00:02.00]Text", {{1.0, "[00:02.00]Text"}}},
        {"[00:03.00]", {{3.0, ""}}},
        {"[00:01.00][ar:X]text", {{1.0, "[ar:X]text"}}},
        {"[00:02.00]b\n[00:01.00]a\n[00:02.00]b", {{1.0, "a"}, {2.0, "b"}, {2.0, "b"}}},
        {"[00:02.00]second\n[00:02.00]first?", {{2.0, "second"}, {2.0, "first?"}}},
        {"[00:01.00]  spaced  out  ", {{1.0, "spaced  out"}}},
        {"[00:01.00]<00:01.00>Hi <00:01.50> there", {{1.0, "Hi there"}}},
        {"[00:01.00]<b>bold</b> a < b", {{1.0, "<b>bold</b> a < b"}}},
        {"[00:01.00]a <00:01.50>   b", {{1.0, "a  b"}}},
        // Only a whole tag goes; brackets around it, open runs and near-tags stay as text.
        {"[00:01.00]<<00:01.00>a", {{1.0, "<a"}}},
        {"[00:01.00]<00:01.00>>a", {{1.0, ">a"}}},
        {"[00:01.00]<<<", {{1.0, "<<<"}}},
        {"[00:01.00]<1:2.5>x<1:2:3>y<1:2:3:4>z<1:>w<12>v", {{1.0, "xy<1:2:3:4>z<1:>w<12>v"}}},
        {"[00:01.00]<00:01.00 >a<00:0x.00>b", {{1.0, "<00:01.00 >a<00:0x.00>b"}}},
    };
    for (const Case& c : cases) {
        const LyricsDocument document = LRCParser::parse(c.line);
        EXPECT_EQ(document.lines, c.lines) << c.line;
    }
    // A broken first tag leaves an unsynced line, kept whole.
    EXPECT_EQ(LRCParser::parse("[00:01.00[00:02.00]x").lines, (Lines{{0, "[00:01.00[00:02.00]x"}}));
}

TEST(LRCParserTest, MetadataAndOffsetTags) {
    struct Case {
        const char* text;
        std::int64_t offset;
        std::map<std::string, std::string> metadata;
    };
    // parseOffset drops one '+', and parseInt64 accepts one more sign, so "++5" gives 5 and "+-5"
    // gives -5. An unreadable offset keeps the previous value. Keys are lowercased and must be
    // letters only.
    const std::vector<Case> cases = {
        {"[offset:+250]", 250, {}},
        {"[offset: -250 ]", -250, {}},
        {"[OFFSET:100]", 100, {}},
        {"[offset:300]\n[offset:abc]", 300, {}},
        {"[offset:300]\n[offset:-100]", -100, {}},
        {"[offset:++5]", 5, {}},
        {"[offset:+-5]", -5, {}},
        {"[offset:1.5]", 0, {}},
        {"[offset:99999999999999999999]", 0, {}},
        {"[AR:Someone]", 0, {{"ar", "Someone"}}},
        {"[ti:]", 0, {{"ti", ""}}},
        {"[ti:A]\n[ti:B]", 0, {{"ti", "B"}}},
        {"[url:https://example.org/x]", 0, {{"url", "https://example.org/x"}}},
        {"[a b:x]\n[:x]\n[a1:x]", 0, {}},
    };
    for (const Case& c : cases) {
        const LyricsDocument document = LRCParser::parse(c.text);
        EXPECT_EQ(document.offsetMilliseconds, c.offset) << c.text;
        EXPECT_EQ(document.metadata, c.metadata) << c.text;
    }
    // Non-metadata bracket lines stay as text.
    EXPECT_EQ(LRCParser::parse("[a b:x]\n[:x]").lines, (Lines{{0, "[a b:x]"}, {0, "[:x]"}}));
}

// Every tag of a line repeats its text, so a document that would make too much
// is refused whole (an empty unsynced document, as one without valid tags).
TEST(LRCParserTest, DocumentsPastTheBoundsAreRefused) {
    // Builds count tags on consecutive seconds without zero padding; second 61 gives "[1:1]",
    // which parseTimestamp accepts as 61 s.
    const auto tags = [](std::size_t count, std::size_t first = 0) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t second = first + i;
            out += "[" + text::formatInteger(second / 60) + ":" + text::formatInteger(second % 60) + "]";
        }
        return out;
    };
    // Line i is tagged at minute i, so even 10001 lines keep valid, distinct tags.
    const auto lines = [](std::size_t count, const std::string& text) {
        std::string out;
        for (std::size_t i = 0; i < count; ++i) out += "[" + text::formatInteger(i) + ":00]" + text + "\n";
        return out;
    };
    struct Case {
        const char* name;
        std::string text;
        std::size_t lines;  // 0: refused
    };
    // 4 MiB / 4096 = 1024 lines fill maxTimedTextBytes exactly; the 1025th line exceeds it.
    const std::string longText(4096, 'a');
    const Case cases[] = {
        {"tags per line at the bound", tags(LRCParser::maxTimeTagsPerLine) + "Refrão", LRCParser::maxTimeTagsPerLine},
        {"one tag too many", tags(LRCParser::maxTimeTagsPerLine + 1) + "Refrão", 0},
        {"the reported line: thousands of tags before a long text", tags(6000) + std::string(30000, 'x'), 0},
        {"timed lines at the bound", lines(LRCParser::maxTimedLines, "x"), LRCParser::maxTimedLines},
        {"one timed line too many", lines(LRCParser::maxTimedLines + 1, "x"), 0},
        {"text within the bound", lines(LRCParser::maxTimedTextBytes / longText.size(), longText),
         LRCParser::maxTimedTextBytes / longText.size()},
        {"text past the bound", lines(LRCParser::maxTimedTextBytes / longText.size() + 1, longText), 0},
    };
    for (const Case& c : cases) {
        const LyricsDocument document = LRCParser::parse(c.text);
        // A refused document equals a default one, the same result as text with no valid tag.
        if (c.lines == 0) {
            EXPECT_EQ(document, LyricsDocument{}) << c.name;
        } else {
            EXPECT_TRUE(document.isSynced) << c.name;
            EXPECT_EQ(document.lines.size(), c.lines) << c.name;
        }
    }
}

}  // namespace
}  // namespace kelo
