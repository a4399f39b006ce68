#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <cstdint>
#include <optional>
#include <span>

namespace kelo {

// The colour a cover gives the interface, read from a small RGBA sample:
// width × height pixels, four bytes each (red, green, blue, alpha), colours
// premultiplied and read as they are.
namespace CoverColorAnalyzer {

inline constexpr int sampleSide = 16;
inline constexpr double minimumContrastOverBlack = 4.5;

// The weighted mean of the opaque, not-near-black pixels, saturated ones
// counting most; nothing when too few pixels are usable.
std::optional<CoverRGB> dominantColor(std::span<const std::uint8_t> rgba, int width, int height);
// The equaliser's bar colour: the dominant colour, greys softened toward
// white, lifted to 4.5:1 over black; white without a usable sample.
CoverRGB barColor(std::optional<std::span<const std::uint8_t>> rgba, int width, int height);
// The colour at the bottom and the colour mixed 0.22 toward white at the top.
CoverGradient gradient(const CoverRGB& color);

}  // namespace CoverColorAnalyzer

}  // namespace kelo
