#pragma once

#include "core/lyrics/LyricsDiskEntry.hpp"
#include "core/lyrics/TrackQuery.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The rules of the lyrics disk cache: keys, file names, freshness and eviction.
namespace LyricsCachePolicy {

inline constexpr double foundTTL = 2592000;  // 30 days, lyrics and instrumental
inline constexpr double notFoundTTL = 43200;  // 12 hours
inline constexpr std::int64_t maxBytes = 5242880;
inline constexpr int maxEntries = 500;

// One cache file as eviction sees it.
struct FileInfo {
    std::string name;
    std::int64_t bytes = 0;
    Date modified;

    bool operator==(const FileInfo&) const = default;
};

// Case and accents folded, letters and numbers kept, every other run between
// two of them one blank: '  Olá,  Mundo!! ' → 'ola mundo'.
std::string normalize(std::string_view text);

// "artist|title|seconds": the duration rounded to whole seconds when it is
// finite, above 0 and fits an integer, else "-". The album is not part of it.
std::string key(std::string_view artist, std::string_view title, std::optional<double> duration);
std::string key(const TrackQuery& query);

// 16 lower-case hex digits of the key's FNV-1a 64 hash, then ".json".
std::string fileName(std::string_view key);

double ttl(LyricsDiskEntry::Kind kind);
// 0 ≤ age < ttl; an entry dated in the future is not fresh.
bool isFresh(const LyricsDiskEntry& entry, Date now);

// Oldest first (stable for equal dates) until both limits hold; limits are inclusive.
std::vector<std::string> evictions(const std::vector<FileInfo>& files, std::int64_t maxBytes, int maxEntries);

}  // namespace LyricsCachePolicy

}  // namespace kelo
