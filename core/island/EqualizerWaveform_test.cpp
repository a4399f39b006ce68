/*
 * Tests the waveform and the envelope. The random stream is checked against fixed SplitMix64
 * outputs for seed 0, and the seed hash against fixed values. Profiles are checked for determinism
 * and ranges, and fractions for their bounds. The envelope is checked for smoothstep timing and
 * for reversals.
 */
#include "core/island/EqualizerEnvelope.hpp"
#include "core/island/EqualizerWaveform.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <numeric>

namespace kelo {
namespace {

// The published SplitMix64 stream for seed 0: its first three outputs.
constexpr std::uint64_t kSplitMixZero[3] = {0xE220A8397B1DCDAFULL, 0x6E789E6AA1B965F4ULL, 0x06C45D188009454FULL};
// Same conversion as unitValue, the top 53 bits over 2^53, built here independently of the code
// under test.
double unit(std::uint64_t z) {
    return static_cast<double>(z >> 11) / 9007199254740992.0;
}

TEST(EqualizerWaveformTest, SplitMixStreamMatchesTheReference) {
    for (std::uint64_t k = 1; k <= 3; ++k) {
        // With seed 0 and index 0, unitValue's input is k × the gamma, so mixing that must
        // reproduce the k-th stream output.
        EXPECT_EQ(EqualizerWaveform::mix(k * 0x9E3779B97F4A7C15ULL), kSplitMixZero[k - 1]);
        EXPECT_EQ(EqualizerWaveform::unitValue(0, 0, static_cast<int>(k)), unit(kSplitMixZero[k - 1]));
    }
    // Bar 0 of seed 0 reads the stream from k = 2: its first frequency and phase.
    const auto profile = EqualizerWaveform::profile(0, 0);
    // Component 0's frequency spans 0.35…0.8, hence the 0.45 scale; it reads k = 2 and its phase
    // reads k = 3.
    EXPECT_DOUBLE_EQ(profile.frequencies[0], 0.35 + 0.45 * unit(kSplitMixZero[1]));
    EXPECT_DOUBLE_EQ(profile.phases[0], 2 * std::numbers::pi * unit(kSplitMixZero[2]));
    // Other bars start from seed + index × 0xD1B54A32D192ED03 (wrapping).
    EXPECT_EQ(EqualizerWaveform::unitValue(0, 1, 1),
              unit(EqualizerWaveform::mix(0xD1B54A32D192ED03ULL + 0x9E3779B97F4A7C15ULL)));
    // Fixed hash values pin the seed function, so any change to it, which would reshuffle every
    // track's bar pattern, fails here.
    EXPECT_EQ(EqualizerWaveform::seed(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(EqualizerWaveform::seed("a"), 0xaf63dc4c8601ec8cULL);
}

TEST(EqualizerWaveformTest, ProfilesAreDeterministicAndWellFormed) {
    const std::uint64_t seed = EqualizerWaveform::seed("song|band|album|200");
    EXPECT_EQ(EqualizerWaveform::profile(seed, 2), EqualizerWaveform::profile(seed, 2));
    EXPECT_NE(EqualizerWaveform::profile(seed, 2), EqualizerWaveform::profile(seed, 3));
    EXPECT_NE(EqualizerWaveform::profile(seed, 0), EqualizerWaveform::profile(seed + 1, 0));
    const double ranges[3][2] = {{0.35, 0.8}, {1.1, 2.3}, {2.7, 4.9}};
    // Seven bars reach maximumBarCount; each needs weights summing to 1, amplitude in 0.7…1, and
    // every frequency and phase inside its range.
    for (int i = 0; i < 7; ++i) {
        const auto p = EqualizerWaveform::profile(seed, i);
        ASSERT_EQ(p.weights.size(), 3u);
        EXPECT_NEAR(std::accumulate(p.weights.begin(), p.weights.end(), 0.0), 1.0, 1e-12);
        EXPECT_GE(p.amplitude, 0.7);
        EXPECT_LE(p.amplitude, 1.0);
        for (int c = 0; c < 3; ++c) {
            EXPECT_GE(p.frequencies[c], ranges[c][0]);
            EXPECT_LE(p.frequencies[c], ranges[c][1]);
            EXPECT_GE(p.phases[c], 0);
            EXPECT_LT(p.phases[c], 2 * std::numbers::pi);
        }
    }
    EXPECT_EQ(EqualizerWaveform::clampedBarCount(3), 5);
    EXPECT_EQ(EqualizerWaveform::clampedBarCount(9), 7);
    EXPECT_EQ(EqualizerWaveform::profiles(seed, 5).size(), 5u);
    // A negative count is clamped up to the minimum of 5 bars.
    EXPECT_EQ(EqualizerWaveform::profiles(seed, -1).size(), 5u);
}

TEST(EqualizerWaveformTest, FractionsStayBetweenTheFloorAndTheTop) {
    const std::uint64_t seed = EqualizerWaveform::seed("x");
    for (int i = 0; i < 5; ++i) {
        for (double t = 0; t < 10; t += 0.037) {
            // Level 0 must give exactly the 0.18 floor at every time, whatever the live fraction.
            EXPECT_DOUBLE_EQ(EqualizerWaveform::fraction(seed, i, t, 0), 0.18);
            const double full = EqualizerWaveform::fraction(seed, i, t, 1);
            EXPECT_GE(full, 0.18);
            EXPECT_LE(full, 1.0);
            const double live = EqualizerWaveform::liveFraction(EqualizerWaveform::profile(seed, i), t);
            // Level 0.5 scales the live part linearly: 0.18 + 0.5 × 0.82 × live.
            EXPECT_DOUBLE_EQ(EqualizerWaveform::fraction(seed, i, t, 0.5), 0.18 + 0.5 * 0.82 * live);
        }
    }
    // A level outside 0…1 is clamped.
    EXPECT_DOUBLE_EQ(EqualizerWaveform::fraction(seed, 0, 1, -3), 0.18);
    // A profile without components sits at amplitude × 0.5^1.15.
    EqualizerWaveform::BarProfile empty;
    empty.amplitude = 1;
    EXPECT_DOUBLE_EQ(EqualizerWaveform::liveFraction(empty, 3), std::pow(0.5, 1.15));
}

TEST(EqualizerEnvelopeTest, RisesAndFallsWithSmoothstep) {
    EqualizerEnvelope rise(0, true, 10);
    EXPECT_TRUE(rise.isPlaying());
    EXPECT_DOUBLE_EQ(rise.level(10), 0);
    // A rise from 0 to 1 takes 0.35 s, so 10.175 is halfway and smoothstep at 0.5 gives exactly
    // 0.5.
    EXPECT_NEAR(rise.level(10.175), 0.5, 1e-9);
    EXPECT_NEAR(rise.level(10.35), 1, 1e-9);
    EXPECT_DOUBLE_EQ(rise.level(11), 1);
    // At 10.1, 0.25 of the 0.35 s remain.
    EXPECT_NEAR(rise.secondsUntilSettled(10.1), 0.25, 1e-9);
    EXPECT_FALSE(rise.isSettled(10.3));
    EXPECT_TRUE(rise.isSettled(10.351));

    EqualizerEnvelope fall(1, false, 0);
    // A full fall takes 0.5 s; at 0.25 s smoothstep gives 0.5.
    EXPECT_DOUBLE_EQ(fall.level(0.25), 0.5);
    EXPECT_DOUBLE_EQ(fall.secondsUntilSettled(0), 0.5);
    EXPECT_DOUBLE_EQ(fall.level(0.5), 0);

    EXPECT_DOUBLE_EQ(EqualizerEnvelope(0.7, false, 0).startLevel, 0.7);
    EXPECT_DOUBLE_EQ(EqualizerEnvelope(3, false, 0).startLevel, 1);
    EXPECT_DOUBLE_EQ(EqualizerEnvelope::ease(-1), 0);
    // 0.25² × (3 − 0.5) = 0.0625 × 2.5 = 0.15625.
    EXPECT_DOUBLE_EQ(EqualizerEnvelope::ease(0.25), 0.15625);
}

TEST(EqualizerEnvelopeTest, AReversalStartsFromWhereTheBarsAre) {
    EqualizerEnvelope envelope(0, true, 10);
    envelope.setPlaying(false, 10.175);  // halfway up
    EXPECT_NEAR(envelope.startLevel, 0.5, 1e-9);
    EXPECT_DOUBLE_EQ(envelope.target, 0);
    EXPECT_NEAR(envelope.secondsUntilSettled(10.175), 0.25, 1e-9);  // 0.5 × the level

    // The same target again changes nothing.
    const EqualizerEnvelope before = envelope;
    envelope.setPlaying(false, 20);
    EXPECT_EQ(envelope, before);

    // Settled at the target: the new transition starts from the target itself.
    envelope.setPlaying(true, 30);
    // By 30 the fall begun at 10.175 has long ended, so isSettled makes the new rise start at 0
    // and last the full 0.35 s.
    EXPECT_DOUBLE_EQ(envelope.startLevel, 0);
    EXPECT_NEAR(envelope.secondsUntilSettled(30), 0.35, 1e-9);
}

}  // namespace
}  // namespace kelo
