#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace kelo {

// Converting a double outside an integer's range is undefined behaviour in C++;
// every outside number goes through these checks first.

// The value truncated toward zero, or nothing for NaN, infinities and values out of range.
template <typename Int>
std::optional<Int> checkedIntegral(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double truncated = std::trunc(value);
    // 2^63 is exactly representable; anything at or above it does not fit in int64.
    constexpr double upper = static_cast<double>(std::numeric_limits<Int>::max()) + 1.0;
    constexpr double lower = static_cast<double>(std::numeric_limits<Int>::min());
    if (truncated >= upper || truncated < lower) return std::nullopt;
    return static_cast<Int>(truncated);
}

inline std::optional<std::int64_t> checkedInt64(double value) {
    return checkedIntegral<std::int64_t>(value);
}
inline std::optional<int> checkedInt(double value) {
    return checkedIntegral<int>(value);
}

// Rounded to nearest (halves away from zero), or nothing when not representable.
inline std::optional<std::int64_t> roundedInt64(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    return checkedInt64(std::round(value));
}

// Clamped into [lo, hi]; NaN gives `fallback`.
inline double clampedFinite(double value, double lo, double hi, double fallback) {
    if (std::isnan(value)) return fallback;
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
}

}  // namespace kelo
