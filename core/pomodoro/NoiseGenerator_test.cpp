/*
 * Tests NoiseGenerator for every kind. One seed always repeats its sequence, and seed 0 acts as
 * the replacement constant. fill must match repeated next calls, a million samples must stay
 * within -1...1, and fixed seeds must reproduce goldens worked out independently.
 */
#include "core/pomodoro/NoiseGenerator.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <type_traits>
#include <vector>

namespace kelo {
namespace {

// These keep next and fill noexcept at compile time, which the audio thread needs.
static_assert(noexcept(std::declval<NoiseGenerator&>().next()));
static_assert(noexcept(std::declval<NoiseGenerator&>().fill(std::span<float>())));

// The generator is taken by value, so the caller's copy does not advance; tests that need it
// advanced call next themselves.
std::vector<float> samples(NoiseGenerator generator, std::size_t count) {
    std::vector<float> out(count);
    for (float& sample : out) sample = generator.next();
    return out;
}

TEST(NoiseGeneratorTest, TheSameSeedGivesTheSameSequence) {
    for (auto kind : allNoiseKinds) {
        SCOPED_TRACE(toString(kind));
        EXPECT_EQ(samples(NoiseGenerator(kind, 7), 1000), samples(NoiseGenerator(kind, 7), 1000));
        // A neighbouring seed must give a different run of 1000 samples.
        EXPECT_NE(samples(NoiseGenerator(kind, 7), 1000), samples(NoiseGenerator(kind, 8), 1000));
        // Seed 0 would never leave 0; it reads as the golden-ratio constant.
        EXPECT_EQ(NoiseGenerator(kind, 0).state(), 0x9E3779B97F4A7C15u);
        // The defaulted equality compares every field, so seed 0 must leave no trace other than
        // the replaced state.
        EXPECT_EQ(NoiseGenerator(kind, 0), NoiseGenerator(kind, 0x9E3779B97F4A7C15u));
        EXPECT_EQ(samples(NoiseGenerator(kind, 0), 1000), samples(NoiseGenerator(kind, 0x9E3779B97F4A7C15u), 1000));
        EXPECT_EQ(NoiseGenerator(kind, 5).kind(), kind);
    }
}

TEST(NoiseGeneratorTest, FillEqualsThatManyCallsOfNext) {
    for (auto kind : allNoiseKinds) {
        SCOPED_TRACE(toString(kind));
        NoiseGenerator byFill(kind, 99);
        NoiseGenerator byNext(kind, 99);
        // Pre-filled with 5.0f, which next never returns, so any element fill skipped would fail
        // the comparison.
        std::vector<float> buffer(1031, 5.0f);
        byFill.fill(buffer);
        EXPECT_EQ(buffer, samples(byNext, buffer.size()));
        // samples() advanced only a copy, so byNext is stepped here by the same count as byFill.
        for (std::size_t i = 0; i < buffer.size(); ++i) byNext.next();
        EXPECT_EQ(byFill, byNext);  // state and filter memory alike
        EXPECT_EQ(byFill.next(), byNext.next());

        std::array<float, 2> untouched{5.0f, 6.0f};
        const NoiseGenerator before = byFill;
        // A zero-length span over live data must change neither the generator nor the array behind
        // it.
        byFill.fill(std::span<float>(untouched.data(), 0));
        EXPECT_EQ(byFill, before);
        EXPECT_EQ(untouched, (std::array<float, 2>{5.0f, 6.0f}));
    }
}

TEST(NoiseGeneratorTest, AMillionSamplesPerKindStayWithinOne) {
    for (auto kind : allNoiseKinds) {
        SCOPED_TRACE(toString(kind));
        // A fixed seed makes any range failure reproducible.
        NoiseGenerator generator(kind, 12345);
        std::vector<float> buffer(1'000'000);
        generator.fill(buffer);
        const auto [low, high] = std::minmax_element(buffer.begin(), buffer.end());
        EXPECT_GE(*low, -1.0f);
        EXPECT_LE(*high, 1.0f);
        // Noise, not a stuck value: it spreads on both sides of zero.
        EXPECT_LT(*low, -0.2f);
        EXPECT_GT(*high, 0.2f);
    }
}

// Written by noise_goldens.py beside this file, which works the formulas out
// in Python apart from this code: the first six samples, samples 100000 to
// 100002, and the xorshift state after sample 100000.
struct Golden {
    NoiseKind kind;
    std::uint64_t seed;
    std::array<float, 6> first;
    std::array<float, 3> later;
    std::uint64_t stateAtLater;
};

// clang-format off
const Golden kGoldens[] = {
{NoiseKind::white, 42u, {-0x1.498daap-2f, 0x1.2107aep-1f, 0x1.2919bp-1f, 0x1.c6b31cp-1f, 0x1.0ebd38p-1f, 0x1.57cc3p-1f},
    {0x1.044aep-1f, 0x1.e60f7cp-2f, 0x1.b10bc8p-1f}, 0x42D8EFBECF161815u},
{NoiseKind::white, 0u, {-0x1.c9f13p-1f, -0x1.59dd9cp-2f, 0x1.422f9ap-2f, -0x1.48fa3cp-6f, 0x1.0d8d6ep-3f, 0x1.de6cfp-3f},
    {0x1.d35ebep-4f, -0x1.edd448p-1f, 0x1.aa2d4ap-1f}, 0xAD342A618C7FD6F6u},
{NoiseKind::pink, 42u, {-0x1.ddb2p-5f, 0x1.164aecp-4f, 0x1.22f41cp-3f, 0x1.f2fd2p-3f, 0x1.00c45ep-2f, 0x1.2bed5p-2f},
    {-0x1.7f6e02p-3f, -0x1.de5b7p-4f, -0x1.41a8bep-9f}, 0x42D8EFBECF161815u},
{NoiseKind::pink, 0u, {-0x1.4be62p-3f, -0x1.40cc58p-3f, -0x1.66f182p-5f, -0x1.9c3038p-5f, -0x1.894ecp-6f, 0x1.ae7c5ep-7f},
    {0x1.4a6d6p-3f, -0x1.14b31ep-5f, 0x1.692dbp-3f}, 0xAD342A618C7FD6F6u},
{NoiseKind::brown, 42u, {-0x1.69dcdp-6f, 0x1.17f72p-6f, 0x1.cf773ap-5f, 0x1.dcd3fep-4f, 0x1.340f5p-3f, 0x1.8c652ep-3f},
    {-0x1.8e7adp-3f, -0x1.43f3c6p-3f, -0x1.8d732p-4f}, 0x42D8EFBECF161815u},
{NoiseKind::brown, 0u, {-0x1.f6d6a4p-5f, -0x1.556ed6p-4f, -0x1.ec9708p-5f, -0x1.ee3844p-5f, -0x1.9a88cep-5f, -0x1.0f26f6p-5f},
    {0x1.1398c2p-2f, 0x1.94d322p-3f, 0x1.00f03ap-2f}, 0xAD342A618C7FD6F6u},
};
// clang-format on

TEST(NoiseGeneratorTest, MatchesGoldensWorkedOutApart) {
    for (const auto& golden : kGoldens) {
        SCOPED_TRACE(testing::Message() << toString(golden.kind) << " seed " << golden.seed);
        NoiseGenerator generator(golden.kind, golden.seed);
        std::array<float, 6> first{};
        generator.fill(first);
        EXPECT_EQ(first, golden.first);

        // 6 + 99,993 = 99,999 samples are drawn before this point, so later[0] is sample 100,000.
        std::vector<float> skipped(100'000 - 6 - 1);
        generator.fill(skipped);
        std::array<float, 3> later{};
        later[0] = generator.next();
        // The goldens give each seed one state for all three kinds, because the xorshift step
        // never reads kind_.
        EXPECT_EQ(generator.state(), golden.stateAtLater);
        later[1] = generator.next();
        later[2] = generator.next();
        EXPECT_EQ(later, golden.later);
    }
}

}  // namespace
}  // namespace kelo
