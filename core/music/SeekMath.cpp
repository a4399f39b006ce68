/*
 * Converts between pointer positions, fractions of the bar and seconds, clamping every result into
 * range and turning every non-finite input into 0. ScrubState keeps a drag's fraction from its
 * first update until end or cancel.
 */
#include "core/music/SeekMath.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// A duration is usable only when it is present, finite and positive; this keeps divisions by zero
// or infinity out of the results.
bool isUsableDuration(std::optional<double> duration) {
    return duration && std::isfinite(*duration) && *duration > 0;
}

double seekUnit(double value) {
    return std::clamp(value, 0.0, 1.0);
}

}  // namespace

double SeekMath::fraction(double x, double width) {
    if (!std::isfinite(x) || !std::isfinite(width) || width <= 0) return 0;
    return seekUnit(x / width);
}

double SeekMath::fraction(double elapsed, std::optional<double> duration) {
    if (!isUsableDuration(duration) || !std::isfinite(elapsed)) return 0;
    return seekUnit(elapsed / *duration);
}

double SeekMath::seconds(double fraction, std::optional<double> duration) {
    if (!isUsableDuration(duration) || !std::isfinite(fraction)) return 0;
    return seekUnit(fraction) * *duration;
}

double SeekMath::clampForSeek(double seconds, std::optional<double> duration) {
    if (!std::isfinite(seconds)) return 0;
    const double s = std::max(seconds, 0.0);
    // Without a usable duration only the floor at 0 applies, so 42 s with no duration stays 42.
    if (!isUsableDuration(duration)) return s;
    // Leaves one second of room: 200 gives 199 and 2.5 gives 1.5. A duration of 2 s or less lets
    // the target reach the duration itself.
    const double limit = *duration > 2 ? *duration - 1 : *duration;
    return std::min(s, limit);
}

void ScrubState::update(double value) {
    fraction = std::isfinite(value) ? seekUnit(value) : 0.0;
}

std::optional<double> ScrubState::end() {
    // The value is copied before the reset, so the caller gets the drag's last fraction.
    std::optional<double> ended = fraction;
    fraction.reset();
    return ended;
}

}  // namespace kelo
