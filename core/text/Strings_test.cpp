/*
 * Checks join, split and replacingAll on their edge cases: empty inputs, empty pieces, a match
 * that overlaps the next one, and an empty pattern.
 */
#include "core/text/Strings.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(StringsTest, JoinSplitReplace) {
    EXPECT_EQ(join({"a", "b", "c"}, "; "), "a; b; c");
    EXPECT_EQ(join({}, ","), "");
    EXPECT_EQ(split("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(replacingAll("a\nb\nc", "\n", " "), "a b c");
    EXPECT_EQ(replacingAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replacingAll("x", "", "y"), "x");
}

}  // namespace
}  // namespace kelo::text
