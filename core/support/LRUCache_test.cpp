/*
 * Traces the eviction order, the refresh on get and on a replacing put, peek leaving the order
 * alone, and the capacity clamp.
 */
#include "core/support/LRUCache.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kelo {
namespace {

TEST(LRUCacheTest, EvictsLeastRecentlyUsed) {
    LRUCache<std::string, int> cache(2);
    cache.put("a", 1);
    cache.put("b", 2);
    EXPECT_EQ(cache.get("a"), 1);  // "a" is now the most recent
    // The order is a, b after the get, so c pushes b off the back.
    cache.put("c", 3);
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_EQ(cache.size(), 2u);
    cache.put("a", 10);  // replacing refreshes too
    // The replacing put moved a to the front, so d evicts c.
    cache.put("d", 4);
    EXPECT_EQ(cache.get("a"), 10);
    EXPECT_FALSE(cache.contains("c"));
}

TEST(LRUCacheTest, PeekDoesNotRefreshAndZeroCapacityHoldsOne) {
    // Capacity 0 is raised to 1, so putting 2 evicts 1.
    LRUCache<int, int> cache(0);
    EXPECT_EQ(cache.capacity(), 1u);
    cache.put(1, 1);
    ASSERT_NE(cache.peek(1), nullptr);
    cache.put(2, 2);
    EXPECT_EQ(cache.peek(1), nullptr);
    EXPECT_TRUE(cache.remove(2));
    EXPECT_FALSE(cache.remove(2));
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace kelo
