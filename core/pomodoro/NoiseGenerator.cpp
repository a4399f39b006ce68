/*
 * Draws each sample from one xorshift64* step scaled to -1...1. Pink mode passes that value
 * through a bank of filters and brown mode through a leaky integrator. The result is then clamped
 * to -1...1.
 */
#include "core/pomodoro/NoiseGenerator.hpp"

namespace kelo {

NoiseGenerator::NoiseGenerator(NoiseKind kind, std::uint64_t seed) noexcept
    : kind_(kind),
      state_(seed == 0 ? zeroSeedReplacement : seed) {}

float NoiseGenerator::next() noexcept {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The top 53 bits of the scrambled state fill a double's mantissa exactly.
    const std::uint64_t scrambled = state_ * 0x2545F4914F6CDD1DULL;
    // Fifty-three bits times 2^-53 put unit in [0, 1), so w spans -1 up to just under 1.
    const double unit = static_cast<double>(scrambled >> 11) * 0x1p-53;
    const double w = 2.0 * unit - 1.0;

    double x = w;
    switch (kind_) {
        case NoiseKind::white:
            break;
        case NoiseKind::pink:
            // Paul Kellet's refined pink filter.
            b0_ = 0.99886 * b0_ + 0.0555179 * w;
            b1_ = 0.99332 * b1_ + 0.0750759 * w;
            b2_ = 0.969 * b2_ + 0.153852 * w;
            b3_ = 0.8665 * b3_ + 0.3104856 * w;
            b4_ = 0.55 * b4_ + 0.5329522 * w;
            b5_ = -0.7616 * b5_ - 0.016898 * w;
            x = (b0_ + b1_ + b2_ + b3_ + b4_ + b5_ + b6_ + 0.5362 * w) * 0.11;
            // b6_ changes only after the sum, so each output carries the previous call's 0.115926
            // × w term.
            b6_ = 0.115926 * w;
            break;
        case NoiseKind::brown:
            // Held at w = 1, brown_ settles at 1, because 1.02 × b = b + 0.02 gives b = 1; the 3.5
            // gain can then exceed 1 and relies on the clamp below.
            brown_ = (brown_ + 0.02 * w) / 1.02;
            x = brown_ * 3.5;
            break;
    }
    if (!(x >= -1.0)) return -1.0f;  // NaN included
    if (x > 1.0) return 1.0f;
    return static_cast<float>(x);
}

void NoiseGenerator::fill(std::span<float> samples) noexcept {
    for (float& sample : samples) sample = next();
}

}  // namespace kelo
