#pragma once

#include "core/support/Date.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One cover file as the trim sees it.
struct ArtworkCacheEntry {
    std::string name;  // file name with its extension
    std::uint64_t bytes = 0;  // 0 when the size could not be read
    Date modified;  // Date::min() when the date could not be read

    bool operator==(const ArtworkCacheEntry&) const = default;
};

// What the cover cache keeps: the newest files, at most 40 and 12 MiB.
namespace ArtworkCachePolicy {

inline constexpr int maxFiles = 40;
inline constexpr std::uint64_t maxTotalBytes = 12582912;  // 12 MiB
inline constexpr std::string_view fileExtension = ".img";

// The file that holds the cover of a key: the key and ".img".
std::string fileName(std::string_view cacheKey);
// Whether a file in the folder is a cover at all (extension exactly ".img");
// other files are never counted or removed.
bool isCoverFile(std::string_view name);

// Newest first (equal dates by name), an entry is kept while fewer than
// `maxFiles` are kept and it fits in what is left of `maxTotalBytes`; a large
// file that does not fit goes while smaller, older ones may stay. The names to
// delete, in that order.
std::vector<std::string> namesToEvict(std::vector<ArtworkCacheEntry> entries,
                                      int maxFiles = ArtworkCachePolicy::maxFiles,
                                      std::uint64_t maxTotalBytes = ArtworkCachePolicy::maxTotalBytes);

}  // namespace ArtworkCachePolicy

}  // namespace kelo
