#pragma once

#include "core/lyrics/LyricsCachePolicy.hpp"
#include "core/lyrics/LyricsDiskEntry.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace kelo {

// One JSON file per track in one folder. Nothing here fails loudly: a file that
// cannot be used is deleted when met, and a folder that cannot be written only
// costs network lookups. Used from the lyrics service's worker alone.
class LyricsDiskCache {
public:
    explicit LyricsDiskCache(std::filesystem::path directory) : directory_(std::move(directory)) {}

    const std::filesystem::path& directory() const { return directory_; }

    // The fresh entry of the key. A missing or unreadable file is a miss; one
    // that is undecodable, of another version, stale or dated in the future is
    // deleted and is a miss too.
    std::optional<LyricsDiskEntry> read(const std::string& key, Date now) const;
    // Creates the folder (0700) when missing, replaces the key's file atomically,
    // then evicts. An entry that cannot be encoded writes and evicts nothing.
    void write(const LyricsDiskEntry& entry, const std::string& key) const;
    // Deletes the oldest ".json" files until both limits hold; other files are
    // never counted or touched.
    void evictIfNeeded(std::int64_t maxBytes = LyricsCachePolicy::maxBytes,
                       int maxEntries = LyricsCachePolicy::maxEntries) const;
    void remove(const std::string& key) const;

    bool operator==(const LyricsDiskCache&) const = default;

private:
    std::filesystem::path pathFor(const std::string& key) const;

    std::filesystem::path directory_;
};

}  // namespace kelo
