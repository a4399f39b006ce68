#pragma once

#include "core/shell/MotionCurve.hpp"

namespace kelo {

// How a lyric line gives way to the next: the leaving line shrinks to 0.96
// while fading out and the entering one grows from 0.96 while fading in; with
// Reduce Motion a plain, short cross-fade.
namespace LyricLineMotion {

inline constexpr double duration = 0.28;
inline constexpr double reducedDuration = 0.08;
inline constexpr double enteringScale = 0.96;

constexpr double durationFor(bool reduceMotion) {
    return reduceMotion ? reducedDuration : duration;
}
constexpr double scale(bool reduceMotion) {
    return reduceMotion ? 1.0 : enteringScale;
}
// Ease-out over 0.08 s with Reduce Motion, else ease-in-out over 0.28 s.
inline MotionCurve curve(bool reduceMotion) {
    return reduceMotion ? MotionCurve::easeOut(reducedDuration) : MotionCurve::easeInOut(duration);
}
// The scale of a line `progress` (0…1) of the way through its entrance (or,
// read backwards, its exit): 0.96 → 1, or 1 throughout with Reduce Motion.
constexpr double scaleAt(double progress, bool reduceMotion) {
    const double p = !(progress > 0) ? 0 : (progress > 1 ? 1 : progress);  // NaN: 0
    const double from = scale(reduceMotion);
    return from + (1 - from) * p;
}

}  // namespace LyricLineMotion

}  // namespace kelo
