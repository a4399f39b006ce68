/*
 * Tests expiry on lookup, eviction by earliest expiry under a tight capacity, the capacity floor,
 * purging on store, and removal.
 */
#include "core/lyrics/LyricsNegativeCache.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

const std::vector<LookupStep> steps = {{"/api/get [título, artista]", 503, std::nullopt, "erro: x"}};

TEST(LyricsNegativeCacheTest, EntryLivesForItsTTL) {
    LyricsNegativeCache cache(60, 100);
    cache.store("k", LyricsFailure::serverError(503), steps, 1000);
    const auto hit = cache.lookup("k", 1059.9);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->failure, LyricsFailure::serverError(503));
    EXPECT_EQ(hit->steps, steps);
    EXPECT_EQ(hit->expiresAt, 1060);
    EXPECT_EQ(cache.lookup("k", 1060), std::nullopt);
    EXPECT_TRUE(cache.entries.empty()) << "an expired entry is removed when met";
    EXPECT_EQ(cache.lookup("other", 0), std::nullopt);
}

TEST(LyricsNegativeCacheTest, CapacityEvictsTheEarliestExpiry) {
    LyricsNegativeCache cache(60, 2);
    cache.store("a", LyricsFailure::timeout(), {}, 0);
    cache.store("b", LyricsFailure::timeout(), {}, 10);
    // With capacity 2 and expiries of 60 and 70, storing c at 20 evicts a, whose 60 is the
    // earliest.
    cache.store("c", LyricsFailure::timeout(), {}, 20);
    EXPECT_FALSE(cache.entries.contains("a"));
    EXPECT_TRUE(cache.entries.contains("b"));
    EXPECT_TRUE(cache.entries.contains("c"));

    // Storing a key that is present still makes room first: here its own old entry goes.
    cache.store("b", LyricsFailure::rateLimited(), {}, 30);
    EXPECT_EQ(cache.entries.size(), 2u);
    EXPECT_EQ(cache.entries.at("b").failure, LyricsFailure::rateLimited());
    // The old expiry of b, 70, was below c's 80, so b itself was evicted and then re-stored,
    // expiring at 30 + 60.
    EXPECT_EQ(cache.entries.at("b").expiresAt, 90);
    // …and here another key's entry goes, because it expires sooner.
    cache.store("b", LyricsFailure::timeout(), {}, 40);
    EXPECT_EQ(cache.entries.size(), 1u);
    EXPECT_FALSE(cache.entries.contains("c"));
}

TEST(LyricsNegativeCacheTest, StoreDropsExpiredEntriesAndRemoveForgets) {
    LyricsNegativeCache cache(60, 0);
    EXPECT_EQ(cache.capacity, 1);
    LyricsNegativeCache roomy(60, 10);
    roomy.store("a", LyricsFailure::timeout(), {}, 0);
    roomy.store("b", LyricsFailure::timeout(), {}, 30);
    // At 61, a's expiry of 60 has passed, so the purge in store drops a before c is added.
    roomy.store("c", LyricsFailure::timeout(), {}, 61);
    EXPECT_FALSE(roomy.entries.contains("a"));
    EXPECT_EQ(roomy.entries.size(), 2u);
    roomy.remove("b");
    // Removing an absent key is a no-op.
    roomy.remove("missing");
    EXPECT_EQ(roomy.entries.size(), 1u);
}

}  // namespace
}  // namespace kelo
