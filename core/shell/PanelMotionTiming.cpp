/*
 * Implements the damped-spring arithmetic and the delay, blend and radius helpers built on the
 * header's constants. springProgress gives the normalized step response of a spring. timeToReach
 * inverts it by bisection, and contentEnterDelay and MotionCurve's spring settle time both depend
 * on it. The blending helpers clamp their fraction into 0…1 first.
 */
#include "core/shell/PanelMotionTiming.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelo::PanelMotionTiming {

namespace {

// A floor on response keeps ω finite for a zero or negative response.
constexpr double kMinResponse = 0.0001;

double timeUnit(double t) {
    return std::clamp(t, 0.0, 1.0);
}

}  // namespace

double windowSettleDelay(double response, bool reduceMotion) {
    // Reduced motion uses a fixed 0.14 s; otherwise 0.38 × 1.05 = 0.399.
    return reduceMotion ? 0.14 : response * settleFactor;
}

double contentEnterDelay(bool reduceMotion) {
    if (reduceMotion) return 0;
    // The time to 65 % of the open spring, about 0.129 s, already lies within 0.1…0.15, so the
    // clamp only guards other constants.
    return std::clamp(timeToReach(contentEnterThreshold, openResponse, openDamping), contentEnterMinDelay,
                      contentEnterMaxDelay);
}

double compactEnterDelay(bool reduceMotion) {
    // 0.34 × 0.55 × 1.05 = 0.19635.
    return reduceMotion ? 0 : closeResponse * compactEnterAtCloseFraction * settleFactor;
}

bool animatesSize(bool reduceMotion) {
    return !reduceMotion;
}

bool isOvershootFree(double damping) {
    return damping >= 0.9 && damping <= 1;
}

double overshootFraction(double damping) {
    if (damping >= 1) return 0;
    if (damping <= 0) return 1;
    // The peak overshoot of an under-damped spring, e^(−πζ/√(1−ζ²)): ζ = 0.5 gives about 0.163.
    return std::exp(-std::numbers::pi * damping / std::sqrt(1 - damping * damping));
}

double cornerRadius(double height, double width, double expandedRadius) {
    // Half the shorter side makes a capsule: 24×90 with radius 26 gives 12. Negative inputs give
    // 0.
    return std::max(0.0, std::min({expandedRadius, std::max(width, 0.0) / 2, std::max(height, 0.0) / 2}));
}

double sizeProgress(double current, double collapsed, double expanded) {
    // Equal lengths would divide by zero. Instead, progress is 1 once current reaches that length,
    // else 0.
    if (std::fabs(expanded - collapsed) < 0.0001) return current >= expanded ? 1 : 0;
    return timeUnit((current - collapsed) / (expanded - collapsed));
}

double lerp(double a, double b, double t) {
    return a + (b - a) * timeUnit(t);
}

double springProgress(double t, double response, double damping) {
    if (t <= 0) return 0;
    // ω = 2π / response, so response is one undamped period.
    const double omega = 2 * std::numbers::pi / (response < kMinResponse ? kMinResponse : response);
    const double zeta = damping;
    // Damping of 1 or above uses the critically damped form.
    if (zeta >= 1) return 1 - std::exp(-omega * t) * (omega * t + 1);
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    // The under-damped form oscillates at the damped frequency ωd, which can carry progress
    // briefly past 1.
    return 1 - std::exp(-zeta * omega * t) * (std::cos(omegaD * t) + (zeta * omega / omegaD) * std::sin(omegaD * t));
}

double timeToReach(double fraction, double response, double damping) {
    // The target is kept within 0.001…0.999, because the spring's progress only approaches 1 and
    // the search needs a time where it reaches the target.
    const double target = fraction >= 0.999 ? 0.999 : std::max(fraction, 0.001);
    double hi = response < kMinResponse ? kMinResponse : response;
    // Doubles the upper bound at most 20 times, until the target is reached there.
    for (int i = 0; i < 20 && springProgress(hi, response, damping) < target; ++i) hi *= 2;
    double lo = 0;
    // Forty halvings of the bracket around a crossing of the target.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        if (springProgress(mid, response, damping) < target) {
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

NotchRadii blendedRadii(ShellStyle style, double progress) {
    const double p = timeUnit(progress);
    // The pill goes from 4/10 to 10/22 and the notch from 6/14 to 19/24; notch at 0.5 gives
    // 12.5/19.
    if (style == ShellStyle::pill) return {4 + 6 * p, 10 + 12 * p};
    return {6 + 13 * p, 14 + 10 * p};
}

}  // namespace kelo::PanelMotionTiming
