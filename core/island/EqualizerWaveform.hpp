#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelo {

// Every track gets its own deterministic bar pattern: each bar is a sum of
// three sines whose frequencies, phases and weights come from a SplitMix64
// stream seeded by the track's identity.
namespace EqualizerWaveform {

inline constexpr int minimumBarCount = 5;
inline constexpr int maximumBarCount = 7;
inline constexpr double minimumFraction = 0.18;

struct BarProfile {
    std::vector<double> frequencies;  // cycles per second
    std::vector<double> phases;  // radians
    std::vector<double> weights;  // add up to 1
    double amplitude = 0;
    bool operator==(const BarProfile&) const = default;
};

// 64-bit FNV-1a of the key's UTF-8 bytes.
std::uint64_t seed(std::string_view key);
int clampedBarCount(int count);
BarProfile profile(std::uint64_t seed, int index);
std::vector<BarProfile> profiles(std::uint64_t seed, int count);
// The bar's height fraction 0…1 at `time` seconds.
double liveFraction(const BarProfile& profile, double time);
// The live fraction scaled by the envelope level above the 0.18 floor.
double fraction(const BarProfile& profile, double time, double level);
double fraction(std::uint64_t seed, int index, double time, double level);

// The SplitMix64 finaliser, and the k-th number in [0, 1) of a bar's stream (k ≥ 1).
std::uint64_t mix(std::uint64_t z);
double unitValue(std::uint64_t seed, int index, int k);

}  // namespace EqualizerWaveform

}  // namespace kelo
