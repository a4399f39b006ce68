#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelo {

// Recognises cover bytes by their signature, without decoding them.
namespace ArtworkImageData {

inline constexpr std::size_t maxBytes = 6291456;  // 6 MiB: largest cover accepted, cached or downloaded
inline constexpr std::size_t minBytes = 12;  // shorter byte strings are never an image

// GIF, TIFF (either byte order), WebP, PNG or JPEG, from 12 bytes to 6 MiB.
bool looksLikeImage(std::span<const std::uint8_t> bytes);

// A JPEG whose bytes stop before the end-of-image marker that follows its
// first scan. JPEG decoders fill what is missing with grey and call it a
// picture; a cover cut short is refused instead. False for anything else,
// including JPEG headers too broken to walk (the decoder judges those).
bool isTruncatedJPEG(std::span<const std::uint8_t> bytes);

}  // namespace ArtworkImageData

}  // namespace kelo
