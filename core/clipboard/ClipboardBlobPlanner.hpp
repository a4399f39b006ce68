#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Names of the encrypted files in the blobs folder.
namespace ClipboardBlobPlanner {

inline constexpr const char* imageSuffix = "img";
inline constexpr const char* thumbnailSuffix = "thumb";
inline constexpr const char* videoThumbnailSuffix = "vthumb";

// The hex digits of the fingerprint (ASCII or full-width, case kept), or
// "blob" when there are none, then "." and the suffix.
std::string blobName(std::string_view fingerprint, std::string_view suffix);
// No for empty names, "/" or "\", a leading "." and "..".
bool isSafeBlobName(std::string_view name);
// The existing names that are not referenced, in ascending order (duplicates kept).
std::vector<std::string> orphans(const std::vector<std::string>& existing, const std::set<std::string>& referenced);

}  // namespace ClipboardBlobPlanner

}  // namespace kelo
