#pragma once

#include <array>

namespace kelo {

// The player tile's cover art drawn across its top, fading into a dark lower
// part that the text sits on.
namespace HomePlayerFullBleed {

inline constexpr double artHeightFraction = 0.62;
inline constexpr double gradientStart = 0.3;
inline constexpr double gradientEnd = 0.62;
inline constexpr double midOpacity = 0.55;
inline constexpr double bottomOpacity = 1.0;
inline constexpr double baseWhite = 0.08;  // white level of the colour the gradient darkens to
// Relative luminance standing for that colour in the contrast rule.
inline constexpr double baseLuminance = 0.0064;

struct GradientStop {
    double location = 0;  // fraction of the tile's height from the top
    double opacity = 0;  // of the base colour
    bool operator==(const GradientStop&) const = default;
};

// (0.3, 0), (0.46, 0.55), (0.62, 1), (1, 1).
inline constexpr std::array<GradientStop, 4> stops = {{
    {gradientStart, 0},
    {(gradientStart + gradientEnd) / 2, midOpacity},
    {gradientEnd, bottomOpacity},
    {1.0, bottomOpacity},
}};

// 62 % of the tile's height; a negative or unknown height gives 0.
double artHeight(double tileHeight);
bool usesFullBleed(bool hasArtwork);
// The contrast ratio of white text over art of that luminance under the
// gradient at that opacity, both taken within 0 … 1: 1 over white art with
// no darkening, 1.05 / 0.0564 (about 18.6) at full darkening.
double whiteTextContrast(double artLuminance, double opacity);

}  // namespace HomePlayerFullBleed

}  // namespace kelo
