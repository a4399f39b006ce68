/*
 * Derives interface colours from a cover sample. dominantColor averages the usable pixels with
 * weights favouring saturation. barColor starts from that colour, softens greys toward white and
 * lifts the result to the contrast minimum. gradient turns one colour into a top and bottom pair.
 */
#include "core/artwork/CoverColorAnalyzer.hpp"

#include <algorithm>
#include <cstddef>

namespace kelo::CoverColorAnalyzer {

std::optional<CoverRGB> dominantColor(std::span<const std::uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // Comparing against size / 4 instead of multiplying the pixel count by 4 keeps the check from
    // overflowing.
    if (pixels > rgba.size() / 4) return std::nullopt;

    double sumR = 0, sumG = 0, sumB = 0, sumW = 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = rgba.data() + i * 4;
        if (p[3] / 255.0 < 0.5) continue;
        const double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
        const double largest = std::max({r, g, b});
        if (largest < 0.06) continue;
        const double smallest = std::min({r, g, b});
        const double s = (largest - smallest) / largest;
        // A fully saturated pixel weighs 2.1 and a grey one 0.1, twenty-one times less. Near-white
        // pixels (every channel above 0.92) and dark ones (largest channel under 0.2) keep only 30
        // % of that.
        double weight = 2 * s * s + 0.1;
        if (smallest > 0.92) weight *= 0.3;
        if (largest < 0.2) weight *= 0.3;
        ++used;
        sumR += weight * r;
        sumG += weight * g;
        sumB += weight * b;
        sumW += weight;
    }
    // Samples under 128 pixels need more than 3 usable pixels; larger ones need at least one in
    // 32, which for 16 × 16 is 8.
    const bool enough = pixels < 128 ? used > 3 : used >= pixels / 32;
    if (!enough || sumW <= 0) return std::nullopt;
    return CoverRGB(sumR / sumW, sumG / sumW, sumB / sumW);
}

CoverRGB barColor(std::optional<std::span<const std::uint8_t>> rgba, int width, int height) {
    if (!rgba) return CoverRGB::white;
    std::optional<CoverRGB> dominant = dominantColor(*rgba, width, height);
    if (!dominant) return CoverRGB::white;
    CoverRGB color = *dominant;
    const double largest = std::max({color.red, color.green, color.blue});
    // Colours below 0.15 saturation are mixed halfway to white before the contrast lift.
    if (largest <= 0 || color.saturation() < 0.15) color = color.mixed(CoverRGB::white, 0.5);
    return color.ensuringContrastOverBlack(minimumContrastOverBlack);
}

CoverGradient gradient(const CoverRGB& color) {
    return {color.mixed(CoverRGB::white, 0.22), color};
}

}  // namespace kelo::CoverColorAnalyzer
