#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelo {

// A separable Gaussian blur of small pictures (the Home player's 32 × 32
// cover backdrop, a cover's shadow). Reentrant: any thread.
namespace CoverBlur {

inline constexpr int backdropSide = 32;
inline constexpr double backdropRadius = 3;  // standard deviation in pixels

// Blurs width × height pixels of four bytes each (any channel order, alpha
// premultiplied or not: every channel is blurred alike), rows `bytesPerRow`
// apart, in place. Pixels past an edge repeat the edge, so the rim does not
// darken. The kernel reaches 3 σ each way. Does nothing for a radius that is
// not a positive finite number or a buffer too small for the sides.
void gaussian(std::span<std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow, double radius);

}  // namespace CoverBlur

}  // namespace kelo
