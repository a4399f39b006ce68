#pragma once

#include "core/support/URL.hpp"

#include <string>
#include <string_view>

namespace kelo {

// The name of a cover in the disk cache and in the music model's memory: the
// 64-bit FNV-1a of the text's UTF-8 bytes as 16 lower-case hex digits.
namespace ArtworkCacheKey {

std::string key(std::string_view text);
// The key of the address's text.
std::string key(const URL& url);
// The key of the source, "|" and the track identity (source first).
std::string keyForTrack(std::string_view identity, std::string_view source);

}  // namespace ArtworkCacheKey

}  // namespace kelo
