#pragma once

#include "core/pomodoro/FocusSoundCatalog.hpp"

#include <cstdint>
#include <span>

namespace kelo {

// Seeded white noise (xorshift64*), shaped into pink or brown. A value: the
// caller owns the copy that advances. next() and fill() run on the audio
// thread, so they never allocate, lock or log.
class NoiseGenerator {
public:
    // Seed 0 would stick the generator at 0; it stands for the golden-ratio constant.
    static constexpr std::uint64_t zeroSeedReplacement = 0x9E3779B97F4A7C15ULL;

    NoiseGenerator(NoiseKind kind, std::uint64_t seed) noexcept;

    NoiseKind kind() const noexcept { return kind_; }
    // Never 0.
    std::uint64_t state() const noexcept { return state_; }

    // One sample in -1...1.
    float next() noexcept;
    // Every element overwritten, in order, with what successive next() calls give.
    void fill(std::span<float> samples) noexcept;

    bool operator==(const NoiseGenerator&) const = default;

private:
    NoiseKind kind_;
    std::uint64_t state_;
    // Pink filter memory.
    double b0_ = 0, b1_ = 0, b2_ = 0, b3_ = 0, b4_ = 0, b5_ = 0, b6_ = 0;
    // Brown integrator.
    double brown_ = 0;
};

}  // namespace kelo
