/*
 * Checks title truncation through a table of titles, limits and expected results. With a long
 * mixed title, it checks that the output is valid UTF-8, stays within the limit in grapheme
 * clusters, ends in the ellipsis, and is a cluster-aligned prefix of the repaired title.
 */
#include "core/agenda/MeetingTitleTruncator.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

struct TruncateCase {
    const char* name;
    std::string title;
    int maxChars;
    std::string expected;
};

class TruncateTest : public ::testing::TestWithParam<TruncateCase> {};

TEST_P(TruncateTest, CollapsesAndCuts) {
    EXPECT_EQ(MeetingTitleTruncator::truncate(GetParam().title, GetParam().maxChars), GetParam().expected)
        << GetParam().name;
}

// Limits of 3 and 100 show clamping to 8 and 40. A cut keeps the limit minus one cluster, so 8
// over "Planejamento trimestral" keeps "Planeja" (7) plus "…", while a title of exactly the limit
// comes back whole.
INSTANTIATE_TEST_SUITE_P(
    Table, TruncateTest,
    ::testing::Values(
        TruncateCase{"empty", "", 18, "(sem título)"},
        TruncateCase{"blanks only", " \t\n\u00a0\u2028\u0085 ", 18, "(sem título)"},
        TruncateCase{"runs collapse", "  Daily \n  sync  ", 18, "Daily sync"},
        TruncateCase{"NBSP, U+2028 and U+0085 are blanks too", "\u00a0Daily\u2028\u0085sync\u3000", 18, "Daily sync"},
        TruncateCase{"3 reads as 8", "Planejamento trimestral", 3, "Planeja\u2026"},
        TruncateCase{"8", "Planejamento trimestral", 8, "Planeja\u2026"},
        TruncateCase{"trailing space of the cut removed", "Abcdef ghij", 8, "Abcdef\u2026"},
        TruncateCase{"exactly the limit comes back whole", "Abcdefgh", 8, "Abcdefgh"},
        TruncateCase{"one over the limit", "Abcdefghi", 8, "Abcdefg\u2026"},
        TruncateCase{"100 reads as 40", std::string(41, 'x'), 100, std::string(39, 'x') + "\u2026"},
        TruncateCase{"40 whole", std::string(40, 'x'), 100, std::string(40, 'x')},
        TruncateCase{"default limit is 18", "Revisão de arquitetura semanal", 18, "Revisão de arquit\u2026"},
        TruncateCase{"accents count once", "Reunia\u0303o de planejamento", 8, "Reunia\u0303o\u2026"},
        TruncateCase{"flags and ZWJ families stay whole",
                     "\U0001F1E7\U0001F1F7\U0001F468\u200D\U0001F469\u200D\U0001F467abcdefgh", 8,
                     "\U0001F1E7\U0001F1F7\U0001F468\u200D\U0001F469\u200D\U0001F467abcde\u2026"},
        TruncateCase{"broken UTF-8 is repaired", std::string("Daily\xff sync"), 18, "Daily\uFFFD sync"}));

TEST(MeetingTitleTruncatorTest, HostileTitlesStayWithinTheLimit) {
    std::string mixed;
    // Each repeat holds a combining accent, a right-to-left mark, an emoji with a skin-tone
    // modifier, a space and an invalid byte, so the cut falls among multi-code-point clusters.
    for (int i = 0; i < 800; ++i) mixed += "e\u0301\u200F\U0001F44D\U0001F3FD \xff";  // 10 KB or so
    for (const int limit : {8, 18, 40}) {
        const std::string out = MeetingTitleTruncator::truncate(mixed, limit);
        EXPECT_TRUE(text::isValidUTF8(out));
        EXPECT_LE(text::graphemeCount(out), static_cast<std::size_t>(limit)) << limit;
        EXPECT_TRUE(out.ends_with("\u2026"));
        // The cut ends on a whole cluster of the collapsed title.
        const std::string body = out.substr(0, out.size() - 3);
        // The prefix of the repaired input with as many clusters as the body must equal the body,
        // so the cut never splits a cluster.
        EXPECT_EQ(text::graphemePrefix(text::repairedUTF8(mixed), text::graphemeCount(body)), body) << limit;
    }
    // A combining mark after a blank forms one cluster with it: the cut keeps both or neither.
    EXPECT_EQ(MeetingTitleTruncator::truncate("abcdefg \u0301xyz", 8), "abcdefg\u2026");
    EXPECT_EQ(MeetingTitleTruncator::truncate("abcdefg \u0301xyz", 9), "abcdefg \u0301\u2026");
}

}  // namespace
}  // namespace kelo
