/*
 * Checks cluster counts against a parameterized table of scripts, emoji sequences and ill-formed
 * bytes, then the cutting functions: truncation at and past a limit, prefixes, suffixes,
 * splitting, boundary offsets and the early-stopping length check.
 */
#include "core/text/Graphemes.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

// `name` appears only in failure messages; `clusters` is the expected count.
struct CountCase {
    const char* name;
    std::string text;
    std::size_t clusters;
};

class GraphemeCountTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(GraphemeCountTest, CountsUserPerceivedCharacters) {
    EXPECT_EQ(graphemeCount(GetParam().text), GetParam().clusters) << GetParam().name;
}

// Test names come from the index, since the case names hold spaces, which gtest does not allow in
// parameter names. The invalid-bytes case counts each ill-formed byte as its own cluster: a, FF,
// FE, b make 4.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphemeCountTest,
    ::testing::Values(CountCase{"empty", "", 0}, CountCase{"ascii", "abc", 3},
                      CountCase{"composed accent", "a\u00e7\u00e3o", 4},
                      CountCase{"decomposed accent", "ac\u0327a\u0303o", 4}, CountCase{"crlf is one", "a\r\nb", 3},
                      CountCase{"flag", "\U0001F1E7\U0001F1F7", 1},
                      CountCase{"family zwj sequence", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
                      CountCase{"skin tone", "\U0001F44D\U0001F3FD!", 2},
                      CountCase{"invalid bytes count, never crash",
                                std::string("a\xff\xfe"
                                            "b"),
                                4},
                      CountCase{"truncated sequence", std::string("\xe2\x82"), 1}),
    [](const auto& info) { return std::to_string(info.index); });

// `three` is a flag of two regional indicators, e with a combining acute, and x. An empty text
// with a limit of 0 stays empty, because it is not longer than the limit.
TEST(GraphemeCutTest, TruncatedKeepsExactlyTheLimitAndAddsEllipsis) {
    const std::string three = "\U0001F1E7\U0001F1F7e\u0301x";
    EXPECT_EQ(truncated(three, 3), three);
    EXPECT_EQ(truncated(three, 2), "\U0001F1E7\U0001F1F7e\u0301\u2026");
    EXPECT_EQ(truncated(three, 0), "\u2026");
    EXPECT_EQ(truncated("", 0), "");
}

// Three hundred decomposed é take 900 bytes, so the byte-length shortcut cannot decide and the
// clusters must be counted.
TEST(GraphemeCutTest, BoundaryAtThreeHundred) {
    std::string decomposed;
    for (int i = 0; i < 300; ++i) decomposed += "e\u0301";
    EXPECT_EQ(graphemeCount(decomposed), 300u);
    EXPECT_EQ(truncated(decomposed, 300), decomposed);
    const std::string longer = decomposed + "x";
    EXPECT_EQ(truncated(longer, 300), decomposed + "\u2026");
}

TEST(GraphemeCutTest, PrefixSuffixAndSplit) {
    const std::string text = "a\r\n\U0001F44D\U0001F3FDz";
    EXPECT_EQ(graphemePrefix(text, 2), "a\r\n");
    EXPECT_EQ(graphemePrefix(text, 99), text);
    EXPECT_EQ(graphemeSuffix(text, 2), "\U0001F44D\U0001F3FDz");
    EXPECT_EQ(graphemeSuffix(text, 99), text);
    EXPECT_EQ(graphemes(text), (std::vector<std::string>{"a", "\r\n", "\U0001F44D\U0001F3FD", "z"}));
    // CR LF spans bytes 1 to 2, and the thumbs up with its skin tone is two four-byte code points
    // at bytes 3 to 10.
    EXPECT_EQ(graphemeBoundaries(text), (std::vector<std::size_t>{0, 1, 3, 11, 12}));
    EXPECT_EQ(graphemeBoundaries(""), (std::vector<std::size_t>{0}));
}

// Two decomposed é are 6 bytes but 2 clusters, so only a real count gives false.
TEST(GraphemeCutTest, HasMoreThan) {
    EXPECT_FALSE(hasMoreGraphemesThan("e\u0301e\u0301", 2));
    EXPECT_TRUE(hasMoreGraphemesThan("e\u0301e\u0301e", 2));
    EXPECT_FALSE(hasMoreGraphemesThan("", 0));
    EXPECT_TRUE(hasMoreGraphemesThan("a", 0));
}

}  // namespace
}  // namespace kelo::text
