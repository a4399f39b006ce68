/*
 * Implements the cover frame rules: aspect names to and from text, the ratio test that picks a
 * wide frame, the sizing of a wide frame beside text, and the seeded hue for generated tiles. size
 * calls decide and then ratio. It relies on decide answering wide only when ratio has a value.
 */
#include "core/artwork/CoverLayout.hpp"

#include "core/support/EnumText.hpp"
#include "core/text/Utf8.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace kelo {

std::string toString(CoverAspect aspect) {
    switch (aspect) {
        case CoverAspect::square:
            return "square";
        case CoverAspect::wide16x9:
            return "wide16x9";
    }
    // Reached only for a value outside the named cases, which maps to square.
    return "square";
}

std::optional<CoverAspect> coverAspectFromString(std::string_view text) {
    static constexpr std::array cases{CoverAspect::square, CoverAspect::wide16x9};
    return enumFromString<CoverAspect>(text, cases);
}

namespace CoverAspectRule {

std::optional<double> ratio(double width, double height) {
    // Written as !(x > 0) so that NaN, which fails every comparison, is refused as well.
    if (!std::isfinite(width) || !std::isfinite(height) || !(width > 0) || !(height > 0)) return std::nullopt;
    const double r = width / height;
    // Two finite positive sides can still overflow, as 1e308 / 1e-308 does.
    if (!std::isfinite(r)) return std::nullopt;
    return r;
}

CoverAspect decide(double width, double height) {
    const std::optional<double> r = ratio(width, height);
    return r && *r >= wideLower && *r <= wideUpper ? CoverAspect::wide16x9 : CoverAspect::square;
}

}  // namespace CoverAspectRule

namespace CoverLayout {

namespace {

double nonNegative(double value) {
    return std::isfinite(value) && value > 0 ? value : 0;
}

}  // namespace

CoverLayoutSize size(double imageWidth, double imageHeight, double height, double rowWidth, double spacing,
                     double minTextWidth) {
    const double h = std::isfinite(height) && height > 0 ? height : coverHeight;
    if (CoverAspectRule::decide(imageWidth, imageHeight) != CoverAspect::wide16x9) {
        return {h, h, CoverAspect::square};
    }
    // decide answered wide, which it does only when ratio had a value, so the optional is set.
    const double r = *CoverAspectRule::ratio(imageWidth, imageHeight);
    const double fullWidth = r * h;
    if (!(std::isfinite(rowWidth) && rowWidth > 0)) return {fullWidth, h, CoverAspect::wide16x9};
    // Room is max(h, row − spacing − text). For example, row 250, spacing 12 and text 120 give
    // 118, so a 16:9 cover with full width 149.33 becomes 118 × 66.375.
    const double available = std::max(h, rowWidth - nonNegative(spacing) - nonNegative(minTextWidth));
    if (fullWidth > available) return {available, available / r, CoverAspect::wide16x9};
    return {fullWidth, h, CoverAspect::wide16x9};
}

}  // namespace CoverLayout

namespace CoverTilePalette {

double hue(std::string_view seed) {
    std::uint32_t h = 7;
    text::forEachCodePoint(seed, [&h](char32_t scalar, std::size_t, std::size_t) {
        // Reducing mod 360 at each step keeps h under 360, so h × 31 plus a scalar of at most
        // 0x10FFFF stays far inside 32 bits.
        h = (h * 31 + static_cast<std::uint32_t>(scalar)) % 360;
    });
    return h / 360.0;
}

CoverGradient colors(double hue) {
    return {CoverRGB::fromHSV(hue, topSaturation, topBrightness),
            CoverRGB::fromHSV(hue, bottomSaturation, bottomBrightness)};
}

}  // namespace CoverTilePalette

}  // namespace kelo
