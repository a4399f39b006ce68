/*
 * Blurs a picture of four bytes per pixel in place with a separable Gaussian. kernel builds
 * normalised weights once per call. A horizontal pass writes every row into a float buffer, and a
 * vertical pass reads that buffer and writes rounded, clamped bytes back. Keeping the intermediate
 * in floats means each value is rounded only once. The bytes past 4 × width in each row are never
 * written.
 */
#include "core/artwork/CoverBlur.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kelo::CoverBlur {

namespace {

// Beyond 3 σ a tap weighs under 0.5 % of the centre; a wider reach changes no byte.
constexpr double reachInSigmas = 3;
// Caps the kernel at 129 taps; with the 3 σ reach this only takes effect for radii above about
// 21.3.
constexpr int maximumHalfWidth = 64;

// The half width is ceil(3 × radius), at least 1. Weights are exp(−i² / 2r²) divided by their sum,
// so they total 1 and a flat picture keeps its values. For radius 3: half = 9, 19 taps, and a
// centre weight of about 0.133.
std::vector<float> kernel(double radius) {
    const int half = std::clamp(static_cast<int>(std::ceil(radius * reachInSigmas)), 1, maximumHalfWidth);
    std::vector<float> weights(static_cast<std::size_t>(2 * half + 1));
    double sum = 0;
    for (int i = -half; i <= half; ++i) {
        const double w = std::exp(-(i * i) / (2 * radius * radius));
        weights[static_cast<std::size_t>(i + half)] = static_cast<float>(w);
        sum += w;
    }
    for (float& w : weights) w = static_cast<float>(w / sum);
    return weights;
}

}  // namespace

void gaussian(std::span<std::uint8_t> pixels, int width, int height, std::size_t bytesPerRow, double radius) {
    if (!std::isfinite(radius) || radius <= 0 || width <= 0 || height <= 0) return;
    const auto w = static_cast<std::size_t>(width);
    const auto h = static_cast<std::size_t>(height);
    if (bytesPerRow < w * 4 || pixels.size() < w * 4) return;
    // The last row starts at (h − 1) × bytesPerRow and needs 4 × width bytes. Dividing instead of
    // multiplying keeps this check from overflowing, so a huge bytesPerRow is refused rather than
    // wrapping.
    if (h > 1 && bytesPerRow > (pixels.size() - w * 4) / (h - 1)) return;

    const std::vector<float> weights = kernel(radius);
    const int half = static_cast<int>(weights.size() / 2);
    // Clamping the tap index repeats the edge pixel, so the taps at a border still sum to weight
    // 1.
    const auto clampX = [width](int x) { return static_cast<std::size_t>(std::clamp(x, 0, width - 1)); };
    const auto clampY = [height](int y) { return static_cast<std::size_t>(std::clamp(y, 0, height - 1)); };

    // Rows into a float buffer, then columns back into the bytes.
    std::vector<float> rows(w * h * 4);
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* src = pixels.data() + y * bytesPerRow;
        float* dst = rows.data() + y * w * 4;
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -half; k <= half; ++k) {
                const float weight = weights[static_cast<std::size_t>(k + half)];
                const std::uint8_t* p = src + clampX(x + k) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += weight * p[c];
            }
            for (int c = 0; c < 4; ++c) dst[static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)] = acc[c];
        }
    }
    // The vertical pass reads only the float rows, never the bytes it overwrites, so writing in
    // place cannot feed back into later taps.
    for (int y = 0; y < height; ++y) {
        std::uint8_t* dst = pixels.data() + static_cast<std::size_t>(y) * bytesPerRow;
        for (std::size_t x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = -half; k <= half; ++k) {
                const float weight = weights[static_cast<std::size_t>(k + half)];
                const float* p = rows.data() + (clampY(y + k) * w + x) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += weight * p[c];
            }
            // Float sums can drift just past 0 or 255, hence the clamp after rounding.
            for (int c = 0; c < 4; ++c) {
                dst[x * 4 + static_cast<std::size_t>(c)] =
                    static_cast<std::uint8_t>(std::clamp(std::lround(acc[c]), 0L, 255L));
            }
        }
    }
}

}  // namespace kelo::CoverBlur
