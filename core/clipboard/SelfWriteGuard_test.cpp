/*
 * Checks the floor on the capacity, that consume takes one mark per call, and that the oldest
 * marks fall out once the capacity is passed.
 */
#include "core/clipboard/SelfWriteGuard.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SelfWriteGuardTest, CapacityIsAtLeastOne) {
    EXPECT_EQ(SelfWriteGuard(0).capacity, 1u);
    EXPECT_EQ(SelfWriteGuard(8).capacity, 8u);
    // A capacity of 0 becomes 1, so marking 2 pushes out 1.
    SelfWriteGuard guard(0);
    guard.mark(1);
    guard.mark(2);
    EXPECT_EQ(guard.marked, (std::vector<std::int64_t>{2}));
}

TEST(SelfWriteGuardTest, ConsumeTakesOneMarkOnce) {
    SelfWriteGuard guard;
    guard.mark(5);
    guard.mark(7);
    // Duplicates are kept, and consume(5) removes the earlier 5, which leaves {7, 5}.
    guard.mark(5);
    EXPECT_FALSE(guard.consume(6));
    EXPECT_TRUE(guard.consume(5));
    EXPECT_EQ(guard.marked, (std::vector<std::int64_t>{7, 5}));
    EXPECT_TRUE(guard.consume(5));
    EXPECT_FALSE(guard.consume(5));
    EXPECT_EQ(guard.pendingCount(), 1u);
}

TEST(SelfWriteGuardTest, OldestMarksFallOutPastTheCapacity) {
    // Marks the poller never sees stay until eight newer ones push them out.
    SelfWriteGuard guard(8);
    // Ten marks into a capacity of 8 drop 1 and 2, which leaves 3 through 10.
    for (std::int64_t count = 1; count <= 10; ++count) guard.mark(count);
    EXPECT_EQ(guard.pendingCount(), 8u);
    EXPECT_FALSE(guard.consume(1));
    EXPECT_FALSE(guard.consume(2));
    EXPECT_TRUE(guard.consume(3));
    EXPECT_TRUE(guard.consume(10));
    EXPECT_EQ(guard.marked.front(), 4);
}

}  // namespace
}  // namespace kelo
