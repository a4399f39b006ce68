/*
 * Names cache entries by hashing text to 16 hex digits. URL keys hash the URL's text, and track
 * keys hash source, a bar and identity, though the parameters come identity first.
 */
#include "core/artwork/ArtworkCacheKey.hpp"

#include "core/support/Hashing.hpp"

namespace kelo::ArtworkCacheKey {

std::string key(std::string_view text) {
    return hexString(fnv1a64(text), 16);
}

std::string key(const URL& url) {
    return key(url.string());
}

std::string keyForTrack(std::string_view identity, std::string_view source) {
    std::string text(source);
    text += '|';
    text += identity;
    return key(text);
}

}  // namespace kelo::ArtworkCacheKey
