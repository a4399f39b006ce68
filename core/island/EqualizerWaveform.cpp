/*
 * Derives a deterministic waveform for each bar from a 64-bit seed. profile draws three
 * frequencies, phases and weights plus an amplitude from unitValue, a SplitMix64 stream keyed by
 * seed, bar index and draw number k. fraction turns a profile and a time into a bar height above a
 * floor. The same seed and index always give the same profile.
 */
#include "core/island/EqualizerWaveform.hpp"

#include "core/support/Hashing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo::EqualizerWaveform {

namespace {

constexpr std::uint64_t kGamma = 0x9E3779B97F4A7C15ULL;
constexpr std::uint64_t kIndexStride = 0xD1B54A32D192ED03ULL;

struct Range {
    double lo, hi;
};
constexpr Range kFrequencyRanges[3] = {{0.35, 0.8}, {1.1, 2.3}, {2.7, 4.9}};
constexpr double kBaseWeights[3] = {0.2, 0.5, 0.3};

double clamp01(double value) {
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

std::uint64_t seed(std::string_view key) {
    return fnv1a64(key);
}

int clampedBarCount(int count) {
    return std::clamp(count, minimumBarCount, maximumBarCount);
}

std::uint64_t mix(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xBF58476D1CE4E5B9ULL;
    z ^= z >> 27;
    z *= 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return z;
}

double unitValue(std::uint64_t seed, int index, int k) {
    // Unsigned arithmetic wraps, as the stream needs; a negative index wraps too.
    const std::uint64_t s0 = seed + static_cast<std::uint64_t>(static_cast<std::int64_t>(index)) * kIndexStride;
    const std::uint64_t z = mix(s0 + static_cast<std::uint64_t>(k) * kGamma);
    // The top 53 bits times 2^-53 give a double in [0, 1), and each such value is exactly
    // representable.
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

BarProfile profile(std::uint64_t seed, int index) {
    BarProfile result;
    double weightSum = 0;
    for (int c = 0; c < 3; ++c) {
        const Range range = kFrequencyRanges[c];
        // Component c draws k = 3c+2, 3c+3 and 3c+4, so the components use k 2…10 and amplitude
        // takes 11; no two draws share a k.
        result.frequencies.push_back(range.lo + (range.hi - range.lo) * unitValue(seed, index, 3 * c + 2));
        result.phases.push_back(2 * std::numbers::pi * unitValue(seed, index, 3 * c + 3));
        const double weight = kBaseWeights[c] * (0.75 + 0.5 * unitValue(seed, index, 3 * c + 4));
        result.weights.push_back(weight);
        weightSum += weight;
    }
    // Each base weight is scaled by 0.75…1.25 before normalising, so the weights sum to 1 and the
    // weighted sine sum stays within ±1.
    for (double& weight : result.weights) weight /= weightSum;
    result.amplitude = 0.7 + 0.3 * unitValue(seed, index, 11);
    return result;
}

std::vector<BarProfile> profiles(std::uint64_t seed, int count) {
    std::vector<BarProfile> result;
    const int n = clampedBarCount(count);
    result.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) result.push_back(profile(seed, i));
    return result;
}

double liveFraction(const BarProfile& profile, double time) {
    const std::size_t n = std::min({profile.frequencies.size(), profile.phases.size(), profile.weights.size()});
    double c = 0.5;
    if (n > 0) {
        double w = 0;
        for (std::size_t i = 0; i < n; ++i) {
            w +=
                profile.weights[i] * std::sin(profile.phases[i] + 2 * std::numbers::pi * profile.frequencies[i] * time);
        }
        // w in −1…1 maps c to −0.15…1.15, so the clamp below flattens peaks and troughs; with no
        // components c stays 0.5.
        c = (1.3 * w + 1) / 2;
    }
    return clamp01(profile.amplitude * std::pow(clamp01(c), 1.15));
}

double fraction(const BarProfile& profile, double time, double level) {
    // Level 0 pins the bar at 0.18; level 1 with a live fraction of 0.5 gives 0.18 + 0.82 × 0.5 =
    // 0.59.
    return minimumFraction + clamp01(level) * (1 - minimumFraction) * liveFraction(profile, time);
}

double fraction(std::uint64_t seed, int index, double time, double level) {
    return fraction(profile(seed, index), time, level);
}

}  // namespace kelo::EqualizerWaveform
