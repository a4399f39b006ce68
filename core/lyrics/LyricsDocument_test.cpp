/*
 * Checks the document's time queries against hand-computed boundaries, a file offset in both
 * directions, unsynced and empty documents, and a linear scan over a parsed file with scattered
 * times.
 */
#include "core/lyrics/LyricsDocument.hpp"

#include "core/lyrics/LRCParser.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

LyricsDocument synced(std::int64_t offset = 0) {
    // Two lines share 10.0 s, so ties are exercised: at 10.0 the current line must be the later
    // one, index 2.
    return LyricsDocument{{{5.0, "a"}, {10.0, "b"}, {10.0, "b2"}, {20.0, "c"}}, {}, offset, true};
}

TEST(LyricsDocumentTest, CurrentLineAtBoundaries) {
    struct Case {
        double time;
        std::optional<std::size_t> index;
        std::optional<double> next;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each row is a probe time with the expected current index and next start. NaN gives neither,
    // while -inf still gives the first start.
    const std::vector<Case> cases = {
        {-1.0, std::nullopt, 5.0},
        {4.999, std::nullopt, 5.0},
        {5.0, 0, 10.0},
        {9.999, 0, 10.0},
        {10.0, 2, 20.0},
        {19.999, 2, 20.0},
        {20.0, 3, std::nullopt},
        {1e9, 3, std::nullopt},
        {inf, 3, std::nullopt},
        {-inf, std::nullopt, 5.0},
        {nan, std::nullopt, std::nullopt},
    };
    const LyricsDocument document = synced();
    for (const Case& c : cases) {
        EXPECT_EQ(document.currentLineIndex(c.time), c.index) << c.time;
        EXPECT_EQ(document.nextLineTime(c.time), c.next) << c.time;
        const std::optional<LyricLine> line = document.currentLine(c.time);
        EXPECT_EQ(line.has_value(), c.index.has_value()) << c.time;
        if (line && c.index) { EXPECT_EQ(*line, document.lines[*c.index]); }
    }
}

TEST(LyricsDocumentTest, FileOffsetShowsLinesEarlier) {
    const LyricsDocument document = synced(500);
    // An offset of 500 ms moves every line half a second earlier: 5, 10, 10 and 20 become 4.5,
    // 9.5, 9.5 and 19.5.
    EXPECT_DOUBLE_EQ(document.effectiveTime(document.lines[1]), 9.5);
    EXPECT_EQ(document.currentLineIndex(9.49), 0u);
    EXPECT_EQ(document.currentLineIndex(9.5), 2u);
    EXPECT_EQ(document.currentLineIndex(4.5), 0u);
    EXPECT_EQ(document.nextLineTime(9.5), 19.5);

    // A negative offset delays lines: the first now starts at 6.0, so at 5.5 nothing is current
    // yet.
    const LyricsDocument late = synced(-1000);
    EXPECT_EQ(late.currentLineIndex(5.5), std::nullopt);
    EXPECT_EQ(late.currentLineIndex(6.0), 0u);
}

TEST(LyricsDocumentTest, UnsyncedAndEmptyDocumentsHaveNoCurrentLine) {
    // Text without time tags parses as unsynced, so even with two lines nothing is current.
    const LyricsDocument plain = LRCParser::parse("one\ntwo");
    ASSERT_EQ(plain.lines.size(), 2u);
    EXPECT_EQ(plain.currentLineIndex(100.0), std::nullopt);
    EXPECT_EQ(plain.currentLine(0.0), std::nullopt);
    EXPECT_EQ(plain.nextLineTime(-1.0), std::nullopt);

    const LyricsDocument empty{{}, {}, 0, true};
    EXPECT_EQ(empty.currentLineIndex(1.0), std::nullopt);
    EXPECT_EQ(empty.nextLineTime(1.0), std::nullopt);
}

TEST(LyricsDocumentTest, BisectionAgreesWithALinearScanOnAParsedFile) {
    std::string lrc;
    for (int i = 0; i < 200; ++i) {
        // Multiplying by 137 modulo 18000 spreads times over 0 to 179.99 s and wraps after index
        // 131. The file therefore lists times out of order, and bisection only agrees if parsing
        // sorts them.
        const int centis = (i * 137) % 18000;  // scattered, with repeats
        lrc += "[" + std::to_string(centis / 6000) + ":" + std::to_string((centis / 100) % 60) + "." +
               std::to_string(centis % 100) + "]line\n";
    }
    const LyricsDocument document = LRCParser::parse(lrc);
    ASSERT_TRUE(document.isSynced);
    // Steps of 0.37 s run from before the first line to past the last one.
    for (double t = -1.0; t < 185.0; t += 0.37) {
        std::optional<std::size_t> expected;
        for (std::size_t i = 0; i < document.lines.size(); ++i) {
            // Keeping the last index at or before t mirrors the bisection's tie rule.
            if (document.effectiveTime(document.lines[i]) <= t) expected = i;
        }
        EXPECT_EQ(document.currentLineIndex(t), expected) << t;
    }
}

}  // namespace
}  // namespace kelo
