/*
 * A short-lived map from track key to failed lookup, pruned lazily. A lookup drops the entry it
 * finds expired, and each store first drops every expired entry, then evicts to stay within
 * capacity.
 */
#include "core/lyrics/LyricsNegativeCache.hpp"

#include <algorithm>

namespace kelo {

LyricsNegativeCache::LyricsNegativeCache(double ttl, int capacity) : ttl(ttl), capacity(std::max(capacity, 1)) {}

std::optional<LyricsNegativeCache::Entry> LyricsNegativeCache::lookup(const std::string& key, double now) {
    const auto it = entries.find(key);
    if (it == entries.end()) return std::nullopt;
    // Expiry is exclusive: an entry stored at 1000 with a 60 s ttl is gone at 1060.
    if (it->second.expiresAt <= now) {
        entries.erase(it);
        return std::nullopt;
    }
    return it->second;
}

void LyricsNegativeCache::store(const std::string& key, LyricsFailure failure, std::vector<LookupStep> steps,
                                double now) {
    std::erase_if(entries, [now](const auto& item) { return item.second.expiresAt <= now; });
    // Room is made before the key is checked, so re-storing a present key can evict another entry
    // when its own is not the earliest.
    if (static_cast<long long>(entries.size()) >= capacity) {
        // The first of the earliest expiries in key order.
        const auto earliest = std::min_element(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return a.second.expiresAt < b.second.expiresAt;
        });
        if (earliest != entries.end()) entries.erase(earliest);
    }
    entries[key] = Entry{std::move(failure), std::move(steps), now + ttl};
}

void LyricsNegativeCache::remove(const std::string& key) {
    entries.erase(key);
}

}  // namespace kelo
