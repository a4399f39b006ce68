#include "core/artwork/ArtworkCachePolicy.hpp"

#include <algorithm>
#include <filesystem>

namespace kelo::ArtworkCachePolicy {

std::string fileName(std::string_view cacheKey) {
    std::string name(cacheKey);
    name += fileExtension;
    return name;
}

bool isCoverFile(std::string_view name) {
    // The extension as the file system reads it: ".img" alone is a hidden file without one.
    return std::filesystem::path(name).extension() == fileExtension;
}

std::vector<std::string> namesToEvict(std::vector<ArtworkCacheEntry> entries, int maxFiles,
                                      std::uint64_t maxTotalBytes) {
    std::sort(entries.begin(), entries.end(), [](const ArtworkCacheEntry& a, const ArtworkCacheEntry& b) {
        if (a.modified != b.modified) return a.modified > b.modified;
        return a.name < b.name;
    });
    std::vector<std::string> evicted;
    int keptFiles = 0;
    std::uint64_t keptBytes = 0;
    for (ArtworkCacheEntry& entry : entries) {
        // Written so that no sum can wrap: sizes come from the disk.
        if (keptFiles < maxFiles && keptBytes <= maxTotalBytes && entry.bytes <= maxTotalBytes - keptBytes) {
            ++keptFiles;
            keptBytes += entry.bytes;
        } else {
            evicted.push_back(std::move(entry.name));
        }
    }
    return evicted;
}

}  // namespace kelo::ArtworkCachePolicy
