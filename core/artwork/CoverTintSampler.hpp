#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelo {

// A cover's pixels: sRGB, 8 bits a channel, red, green, blue, alpha, colours
// premultiplied; rows `bytesPerRow` apart (padding allowed).
struct CoverBitmap {
    std::span<const std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    std::size_t bytesPerRow = 0;

    // Positive sides, rows of at least width × 4 bytes, and enough bytes for all of them.
    bool isValid() const;
};

// Renders a cover into the 16 × 16 sample the colour rules read, and gives its tint.
namespace CoverTintSampler {

inline constexpr int sampleSide = 16;
using Sample = std::array<std::uint8_t, sampleSide * sampleSide * 4>;

// The whole image (aspect not kept) area-averaged into 16 × 16 pixels of the
// same format; nothing for an invalid bitmap.
std::optional<Sample> sample(const CoverBitmap& bitmap);
// CoverTint::clamp of the sample's dominant colour; nothing without one.
std::optional<CoverRGB> tint(const CoverBitmap& bitmap);

}  // namespace CoverTintSampler

}  // namespace kelo
