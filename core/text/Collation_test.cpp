/*
 * Sorts mixed-case, accented and numbered pt_BR names with the comparison. Then checks the rules
 * of a total order: case forms never tie, identical strings do, and swapping the arguments negates
 * the sign.
 */
#include "core/text/Collation.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo::text {
namespace {

TEST(CollationTest, NaturalCaseInsensitiveOrder) {
    std::vector<std::string> names{"nota 10", "Nota 2", "ábaco", "Zebra", "abacate", "nota 1"};
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return localizedStandardCompare(a, b) < 0; });
    // "abacate" comes before "ábaco" because the accent is ignored and "a" sorts before "o" at the
    // fifth letter.
    EXPECT_EQ(names, (std::vector<std::string>{"abacate", "ábaco", "nota 1", "Nota 2", "nota 10", "Zebra"}));
}

TEST(CollationTest, TotalOrderBreaksTies) {
    EXPECT_NE(localizedStandardCompare("a", "A"), 0);
    EXPECT_EQ(localizedStandardCompare("a", "a"), 0);
    EXPECT_EQ(localizedStandardCompare("x", "y"), -localizedStandardCompare("y", "x"));
}

}  // namespace
}  // namespace kelo::text
