#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The frame shape chosen for a cover.
enum class CoverAspect {
    square,
    wide16x9,  // landscape artwork near 16:9
};

std::string toString(CoverAspect aspect);
std::optional<CoverAspect> coverAspectFromString(std::string_view text);

namespace CoverAspectRule {

// Width ÷ height ratios that count as wide, both ends included.
inline constexpr double wideLower = 1.6;
inline constexpr double wideUpper = 1.9;

// Width ÷ height when both are finite and above 0 and the quotient is finite.
std::optional<double> ratio(double width, double height);
// Wide when the ratio exists and lies in 1.6…1.9, else square.
CoverAspect decide(double width, double height);

}  // namespace CoverAspectRule

// A cover's frame in points and the rule that produced it.
struct CoverLayoutSize {
    double width = 0;
    double height = 0;
    CoverAspect aspect = CoverAspect::square;

    bool operator==(const CoverLayoutSize&) const = default;
};

// Sizes a cover beside a block of text: square, or a wide frame for
// landscape artwork that leaves the text its room.
namespace CoverLayout {

inline constexpr double coverHeight = 84;
inline constexpr double minTextWidth = 120;

// The height is `height` when finite and above 0, else 84. A wide image gets
// its ratio × height, narrowed (keeping the ratio, never below the height)
// so the row keeps `spacing` + `minTextWidth` for the text; a row width that
// is not a positive finite number narrows nothing. Anything else is a square.
// A non-finite or negative spacing or text width counts as 0.
CoverLayoutSize size(double imageWidth, double imageHeight, double height, double rowWidth, double spacing,
                     double minTextWidth);

}  // namespace CoverLayout

// The generated tile a cover without artwork shows: one hue per seed (the
// Music tab passes the title followed by the artist), so a track keeps its colours.
namespace CoverTilePalette {

inline constexpr double topSaturation = 0.55;
inline constexpr double topBrightness = 0.78;
inline constexpr double bottomSaturation = 0.75;
inline constexpr double bottomBrightness = 0.38;

// h = 7, then h = (h × 31 + scalar) mod 360 for each Unicode scalar (ill-formed
// UTF-8 as U+FFFD); the hue is h ÷ 360, in [0, 1).
double hue(std::string_view seed);
// The gradient from the top-leading corner (top) to the bottom-trailing one (bottom).
CoverGradient colors(double hue);

}  // namespace CoverTilePalette

}  // namespace kelo
