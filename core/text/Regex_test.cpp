/*
 * Checks that matches in UTF-8 text with multi-byte and supplementary characters report byte
 * offsets. It also covers the options, whole-text matching, replacement templates, and that a bad
 * pattern gives an error.
 */
#include "core/text/Regex.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(RegexTest, MatchesReportByteOffsetsInUtf8) {
    auto re = Regex::make(R"((\d+)\s*(min|h)?)");
    ASSERT_TRUE(re);
    const std::string text = "ação 2h30 \U0001F600 45min";
    auto all = re->allMatches(text);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text, "2h");
    EXPECT_EQ(all[0].begin, 7u);  // "ação " is 7 bytes
    EXPECT_EQ(all[0].group(2), "h");
    // In "30 ", \s* takes the space, but the optional unit group matches nothing. So groups[1],
    // which is group 2, is empty.
    EXPECT_EQ(all[1].text, "30 ");
    EXPECT_FALSE(all[1].groups[1].has_value());
    EXPECT_EQ(all[1].group(2), "");
    EXPECT_EQ(all[2].text, "45min");
    EXPECT_EQ(text.substr(all[2].begin, all[2].end - all[2].begin), "45min");
}

TEST(RegexTest, OptionsWholeMatchAndReplace) {
    auto re = Regex::make("^feat\\.?", {.caseInsensitive = true, .anchorsMatchLines = true});
    ASSERT_TRUE(re);
    // ^ matches after the newline only because anchorsMatchLines is set. The case flag lets it
    // match "FEAT".
    EXPECT_TRUE(re->matchesSomewhere("a\nFEAT x"));
    EXPECT_FALSE(Regex::make("abc")->matchesEntirely("abcd"));
    EXPECT_TRUE(Regex::make("abc")->matchesEntirely("abc"));
    EXPECT_EQ(Regex::make("(a)(b)")->replacingAll("abab", "$2$1"), "baba");
    // The escaped template is inserted as written and is not read as a reference to group 1.
    EXPECT_EQ(Regex::make("x")->replacingAll("x", Regex::escapedTemplate("$1\\")), "$1\\");
}

TEST(RegexTest, InvalidPatternIsAnErrorNotACrash) {
    auto re = Regex::make("(unclosed");
    ASSERT_FALSE(re);
    EXPECT_FALSE(re.error().empty());
    EXPECT_FALSE(Regex::make("a")->firstMatch(std::string("\xff\xfe")).has_value());
}

}  // namespace
}  // namespace kelo::text
