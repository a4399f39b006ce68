#include "core/artwork/ArtworkImageData.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// Cover bytes from the network, the disk cache or a player: the check reads
// only what is there, never accepts fewer than 12 or more than 6 MiB, and
// the JPEG completeness walk never reads past the end.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const bool image = kelo::ArtworkImageData::looksLikeImage(bytes);
    if (image && (size < kelo::ArtworkImageData::minBytes || size > kelo::ArtworkImageData::maxBytes)) std::abort();
    // Each prefix long enough to hold the signature judges the same.
    if (size > 12 && kelo::ArtworkImageData::looksLikeImage(bytes.first(12)) != image) std::abort();
    // The walk over a JPEG's segments stays inside the bytes; only a JPEG can be cut short.
    const bool truncated = kelo::ArtworkImageData::isTruncatedJPEG(bytes);
    if (truncated && (size < 3 || data[0] != 0xFF || data[1] != 0xD8)) std::abort();
    return 0;
}
