#include "core/pomodoro/VolumeRamp.hpp"

#include "core/support/NumericCast.hpp"

#include <cmath>

namespace kelo {

namespace {

// Steps that add up to the fade's length can fall short of the target by a
// rounding error; within this (far below one 16-bit sample step) the fade is
// over, so it ends on time instead of one step late.
constexpr double kArrival = 1e-9;

}  // namespace

VolumeRamp::VolumeRamp(double current) noexcept : current_(clampedFinite(current, 0, 1, 0)), target_(current_) {}

void VolumeRamp::fade(double target, double seconds) noexcept {
    target_ = std::isfinite(target) ? clampedFinite(target, 0, 1, 0) : 0;
    if (std::isfinite(seconds) && seconds > 0) {
        step_ = std::abs(target_ - current_) / seconds;
    } else {
        current_ = target_;
        step_ = 0;
    }
}

double VolumeRamp::advance(double seconds) noexcept {
    if (current_ == target_ || !(seconds > 0)) return current_;
    const double distance = std::abs(target_ - current_);
    const double move = seconds * step_;
    // An infinite move (or NaN, infinity times a vanished step) lands on the target too.
    if (!(move < distance - kArrival)) {
        current_ = target_;
    } else {
        current_ += target_ > current_ ? move : -move;
    }
    return current_;
}

}  // namespace kelo
