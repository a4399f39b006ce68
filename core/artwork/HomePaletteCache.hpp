#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/support/LRUCache.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The cover colours of the Home player's recent tracks, the least recently
// used forgotten first. Not thread-safe: its owner keeps it on one thread.
class HomePaletteCache {
public:
    // A limit below 1 becomes 1.
    explicit HomePaletteCache(int limit);

    // Title, artist and album trimmed and lower-cased, joined by U+001F (empty
    // parts keep their place); the empty text when all three are blank.
    static std::string key(std::optional<std::string_view> title, std::optional<std::string_view> artist,
                           std::optional<std::string_view> album);

    // The stored colour, now the most recently used; nothing for the empty key.
    std::optional<CoverRGB> value(const std::string& key);
    // Stores under a non-empty key and forgets beyond the limit.
    void store(const CoverRGB& color, const std::string& key);

    std::size_t count() const { return values_.size(); }
    std::size_t limit() const { return values_.capacity(); }
    bool contains(const std::string& key) const { return values_.contains(key); }

private:
    LRUCache<std::string, CoverRGB> values_;
};

}  // namespace kelo
