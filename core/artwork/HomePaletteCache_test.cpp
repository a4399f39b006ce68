/*
 * Checks the key format and the cache's eviction order, limit clamping and refusal of the empty
 * key, using only the public calls.
 */
#include "core/artwork/HomePaletteCache.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

const CoverRGB red{1, 0, 0};
const CoverRGB green{0, 1, 0};
const CoverRGB blue{0, 0, 1};

TEST(HomePaletteCacheTest, KeysAreTrimmedLowerCasedAndKeepEmptyParts) {
    // The missing album still leaves a trailing separator, so every non-empty key has exactly two.
    EXPECT_EQ(HomePaletteCache::key(" Song ", "Band", std::nullopt), "song\x1F"
                                                                     "band\x1F");
    // Lower-casing reaches non-ASCII letters, and trimming removes the newline.
    EXPECT_EQ(HomePaletteCache::key("ÁGUA\n", std::nullopt, "Álbum"), "água\x1F\x1F"
                                                                      "álbum");
    EXPECT_EQ(HomePaletteCache::key(std::nullopt, std::nullopt, std::nullopt), "");
    EXPECT_EQ(HomePaletteCache::key(" ", "\t\n", ""), "");
}

TEST(HomePaletteCacheTest, ForgetsTheLeastRecentlyUsedAndALookupRefreshes) {
    HomePaletteCache cache(2);
    cache.store(red, "a");
    cache.store(green, "b");
    ASSERT_EQ(cache.value("a"), red);  // "a" is now the most recent
    // With "a" refreshed, "b" is now the least recently used and makes room for "c".
    cache.store(blue, "c");
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_TRUE(cache.contains("a"));
    EXPECT_FALSE(cache.contains("b"));
    EXPECT_EQ(cache.value("c"), blue);
    // Storing again under a key replaces the value and refreshes it.
    cache.store(green, "a");
    // The order is now "c" then "a", so "d" pushes out "c".
    cache.store(red, "d");
    EXPECT_EQ(cache.value("a"), green);
    EXPECT_FALSE(cache.contains("c"));
}

TEST(HomePaletteCacheTest, LimitsBelowOneBecomeOne) {
    for (int limit : {1, 0, -5}) {
        HomePaletteCache cache(limit);
        EXPECT_EQ(cache.limit(), 1u);
        cache.store(red, "a");
        // A limit of 1 keeps only the latest store, so "b" replaces "a".
        cache.store(green, "b");
        EXPECT_EQ(cache.count(), 1u);
        EXPECT_EQ(cache.value("b"), green);
        EXPECT_EQ(cache.value("a"), std::nullopt);
    }
}

TEST(HomePaletteCacheTest, TheEmptyKeyIsNeverStoredOrFound) {
    HomePaletteCache cache(24);
    cache.store(red, "");
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.value(""), std::nullopt);
}

}  // namespace
}  // namespace kelo
