#pragma once

#include "core/lyrics/LyricsFailure.hpp"
#include "core/lyrics/LyricsLookup.hpp"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Lookups that failed for a transient reason, remembered briefly so the same
// track is not asked for again at once. Times are seconds of a monotonic clock,
// so a wall clock set back cannot keep an entry alive.
struct LyricsNegativeCache {
    struct Entry {
        LyricsFailure failure;
        std::vector<LookupStep> steps;  // of the failed run
        double expiresAt = 0;

        bool operator==(const Entry&) const = default;
    };

    std::map<std::string, Entry> entries;  // by TrackQuery::cacheKey
    double ttl = 60;
    int capacity = 100;

    // A capacity below 1 becomes 1.
    LyricsNegativeCache(double ttl, int capacity);

    // The live entry; one that has expired is removed.
    std::optional<Entry> lookup(const std::string& key, double now);
    // Drops expired entries, makes room by dropping the one that expires first
    // (even when the key is already present), then sets the key's entry.
    void store(const std::string& key, LyricsFailure failure, std::vector<LookupStep> steps, double now);
    void remove(const std::string& key);

    bool operator==(const LyricsNegativeCache&) const = default;
};

}  // namespace kelo
