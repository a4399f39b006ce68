/*
 * Derives a cover's tint by splitting the colour from CoverColorAnalyzer::dominantColor into HSV,
 * holding its saturation and value to fixed ranges (greys get their own value range) and
 * rebuilding it with the hue kept. Helpers measure white text contrast over the panel top, build
 * the pill gradient, form a text key from rounded channels and decide whether a tint layer is
 * active.
 */
#include "core/artwork/CoverTint.hpp"

#include "core/artwork/CoverColorAnalyzer.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::CoverTint {

namespace {

double clamped(double value, Range range) {
    return std::clamp(value, range.lower, range.upper);
}

std::int64_t channelByte(double channel) {
    // CoverRGB keeps channels in 0…1, so the product is finite and small.
    return static_cast<std::int64_t>(std::round(channel * 255));
}

}  // namespace

CoverRGB clamp(const CoverRGB& dominant) {
    const double r = dominant.red, g = dominant.green, b = dominant.blue;
    const double largest = std::max({r, g, b});
    const double smallest = std::min({r, g, b});
    const double delta = largest - smallest;
    double saturation = largest > 0 ? delta / largest : 0;
    double value = largest;
    double hue = 0;
    if (delta > 0) {
        // The hue sector follows the largest channel. With red largest and green below blue the
        // hue is negative and 6 is added: magenta (1, 0, 1) gives -1 + 6 = 5, hue 5/6.
        if (largest == r) {
            hue = (g - b) / delta;
            if (hue < 0) hue += 6;
        } else if (largest == g) {
            hue = (b - r) / delta + 2;
        } else {
            hue = (r - g) / delta + 4;
        }
        hue /= 6;
    }

    // Saturation under 0.08 counts as grey: (0.5, 0.5, 0.52) has saturation about 0.04, so it
    // becomes a grey at value 0.52.
    if (saturation < grayscaleSaturation) {
        saturation = 0;
        value = clamped(value, grayscaleValueRange);
    } else {
        saturation = clamped(saturation, saturationRange);
        value = clamped(value, valueRange);
    }

    return CoverRGB::fromHSV(hue, saturation, value);
}

std::optional<CoverRGB> color(std::span<const std::uint8_t> rgba, int width, int height) {
    const std::optional<CoverRGB> dominant = CoverColorAnalyzer::dominantColor(rgba, width, height);
    if (!dominant) return std::nullopt;
    return clamp(*dominant);
}

double whiteContrast(const CoverRGB& panelTint) {
    // Mixing black toward the tint by the panel's top opacity gives the tint as seen over black;
    // the contrast then uses white's luminance of 1.
    const CoverRGB top = CoverRGB().mixed(panelTint, panelTopOpacity);
    return (1 + 0.05) / (top.relativeLuminance() + 0.05);
}

CoverGradient pillGradient(const CoverRGB& tint) {
    return {CoverRGB().mixed(tint, pillTopMix), CoverRGB().mixed(tint, pillBottomMix)};
}

std::string key(const std::optional<CoverRGB>& tint) {
    if (!tint) return "sem-tinta";
    return text::formatInteger(channelByte(tint->red)) + "-" + text::formatInteger(channelByte(tint->green)) + "-" +
           text::formatInteger(channelByte(tint->blue));
}

bool isActive(bool optionEnabled, bool hasColor, SurfaceStylePreference surface, bool reduceTransparency) {
    return optionEnabled && hasColor && surface != SurfaceStylePreference::solid && !reduceTransparency;
}

double crossfadeDuration(bool reduceMotion) {
    return reduceMotion ? 0 : crossfadeSeconds;
}

}  // namespace kelo::CoverTint
