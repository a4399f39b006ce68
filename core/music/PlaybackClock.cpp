#include "core/music/PlaybackClock.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

std::string twoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

std::string PlaybackClock::text(double seconds) {
    // Past this a clock means nothing; it only has to stay a number.
    constexpr double largest = 1e15;
    const double clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0, largest) : 0.0;
    const std::int64_t s = checkedInt64(clamped).value_or(0);
    if (s < 3600) return std::to_string(s / 60) + ":" + twoDigits(s % 60);
    return std::to_string(s / 3600) + ":" + twoDigits(s / 60 % 60) + ":" + twoDigits(s % 60);
}

}  // namespace kelo
