/*
 * Builds sRGB colours with channels clamped to 0…1, converts them from HSV and measures WCAG
 * luminance and contrast over black. It also mixes a colour toward another one and lightens it
 * toward white by bisection until a contrast ratio is met.
 */
#include "core/artwork/CoverRGB.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

double clampChannel(double value) {
    // The negated comparison sends both negatives and NaN to 0.
    if (!(value > 0)) return 0;  // also NaN
    return std::min(value, 1.0);
}

double linearised(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

const CoverRGB CoverRGB::white{1, 1, 1};

CoverRGB CoverRGB::fromHSV(double hue, double saturation, double value) {
    // Only the fractional part of the hue is kept, so 1.25 becomes 0.25 and -0.25 becomes 0.75.
    const double h = std::isfinite(hue) ? hue - std::floor(hue) : 0;
    const double s = clampChannel(saturation);
    const double v = clampChannel(value);
    const double h6 = h * 6;
    // A hue a hair below zero can wrap to exactly 1, giving h6 = 6; the clamp keeps that in sector
    // 5 with f = 1.
    const int sector = std::clamp(static_cast<int>(std::floor(h6)), 0, 5);
    const double f = h6 - sector;
    const double p = v * (1 - s);
    const double q = v * (1 - s * f);
    const double t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

CoverRGB::CoverRGB(double red, double green, double blue)
    : red(clampChannel(red)),
      green(clampChannel(green)),
      blue(clampChannel(blue)) {}

double CoverRGB::relativeLuminance() const {
    return 0.2126 * linearised(red) + 0.7152 * linearised(green) + 0.0722 * linearised(blue);
}

double CoverRGB::contrastOverBlack() const {
    // Black's luminance is 0, so the ratio runs from 1 for black to 21 for white.
    return (relativeLuminance() + 0.05) / 0.05;
}

double CoverRGB::saturation() const {
    const double largest = std::max({red, green, blue});
    if (largest <= 0) return 0;
    return (largest - std::min({red, green, blue})) / largest;
}

CoverRGB CoverRGB::mixed(const CoverRGB& other, double amount) const {
    const double t = clampChannel(amount);
    return {red + (other.red - red) * t, green + (other.green - green) * t, blue + (other.blue - blue) * t};
}

CoverRGB CoverRGB::ensuringContrastOverBlack(double minimumRatio) const {
    // A colour that already meets the ratio comes back unchanged.
    if (contrastOverBlack() >= minimumRatio) return *this;
    double low = 0;
    double high = 1;
    // Sixteen halvings narrow the mix amount to within 1/65536. Returning high keeps the side that
    // met the ratio; if even white misses it, high stays 1 and white is returned.
    for (int step = 0; step < 16; ++step) {
        const double mid = (low + high) / 2;
        if (mixed(white, mid).contrastOverBlack() >= minimumRatio) {
            high = mid;
        } else {
            low = mid;
        }
    }
    return mixed(white, high);
}

}  // namespace kelo
