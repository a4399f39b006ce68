/*
 * Checks pick on an empty list, on a tie at priority 10 that b wins by coming before c, and on a
 * lone candidate with negative priority.
 */
#include "core/island/CompactState.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CompactSelectorTest, HighestPriorityWinsAndTheFirstWinsATie) {
    EXPECT_FALSE(CompactSelector::pick({}));
    const std::vector<CompactCandidate> candidates{{"a", {34, 34, 5}}, {"b", {20, 20, 10}}, {"c", {34, 34, 10}}};
    EXPECT_EQ(CompactSelector::pick(candidates)->id, ModuleID("b"));
    EXPECT_EQ(CompactSelector::pick({{"x", {1, 1, -3}}})->id, ModuleID("x"));
}

}  // namespace
}  // namespace kelo
