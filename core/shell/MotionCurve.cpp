/*
 * Maps elapsed time to a progress fraction for each curve kind, and lets AnimatedValue interpolate
 * between a start and a target with that fraction. Timed curves divide elapsed time by their
 * duration and shape the result through a cubic Bézier solved by bisection. Springs use
 * PanelMotionTiming's spring formula, and their settle time comes from that module's bisection.
 * AnimatedValue stores the settle time once, in animateTo, and treats any moment past it, or equal
 * endpoints, as being at rest.
 */
#include "core/shell/MotionCurve.hpp"

#include "core/shell/PanelMotionTiming.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// A cubic Bézier from (0,0) to (1,1) with control points (x1,y1) and (x2,y2), solved for x.
double cubicBezier(double x1, double y1, double x2, double y2, double x) {
    // Evaluates one coordinate of the curve at parameter t; the fixed end point 1 contributes only
    // the t³ term.
    auto at = [](double a, double b, double t) {
        const double u = 1 - t;
        return 3 * u * u * t * a + 3 * u * t * t * b + t * t * t;
    };
    double lo = 0, hi = 1, t = x;
    // Thirty halvings of 0…1 pin t to about 1e-9. This relies on x growing with t, which holds
    // because every caller passes control x values within 0…1.
    for (int i = 0; i < 30; ++i) {
        t = (lo + hi) / 2;
        if (at(x1, x2, t) < x) {
            lo = t;
        } else {
            hi = t;
        }
    }
    return at(y1, y2, t);
}

}  // namespace

double MotionCurve::progress(double elapsed) const {
    // none is complete at once, even at elapsed 0, so set() values never interpolate.
    if (kind == Kind::none) return 1;
    if (elapsed <= 0) return 0;
    // Springs are handled before the duration check because a spring's duration is 0.
    if (kind == Kind::spring) return PanelMotionTiming::springProgress(elapsed, response, damping);
    // A zero, negative or NaN duration jumps straight to the target: easeOut(0).progress(0.01) is
    // 1.
    if (!(duration > 0) || elapsed >= duration) return 1;
    const double x = elapsed / duration;
    switch (kind) {
        case Kind::linear:
            return x;
        case Kind::easeIn:
            return cubicBezier(0.42, 0, 1, 1, x);
        case Kind::easeOut:
            return cubicBezier(0, 0, 0.58, 1, x);
        case Kind::easeInOut:
            return cubicBezier(0.42, 0, 0.58, 1, x);
        // Reached only by none and spring, which have already returned above.
        default:
            return 1;
    }
}

double MotionCurve::settleTime() const {
    switch (kind) {
        case Kind::none:
            return 0;
        case Kind::spring:
            // A spring only approaches 1, so it counts as settled when progress first reaches
            // 0.999.
            return PanelMotionTiming::timeToReach(0.999, response, damping);
        default:
            return std::max(duration, 0.0);
    }
}

void AnimatedValue::set(double value) {
    from_ = to_ = value;
    curve_ = MotionCurve::none();
    settle_ = 0;
}

void AnimatedValue::animateTo(double target, double now, MotionCurve curve) {
    // value(now) is read before any field is overwritten, so a reversal starts from the current
    // position instead of the old start.
    from_ = value(now);
    to_ = target;
    start_ = now;
    curve_ = curve;
    // Stored here so isAnimating does not run the spring bisection on every frame.
    settle_ = curve.settleTime();
}

double AnimatedValue::value(double now) const {
    // Once settled, the exact target is returned, which hides the spring's remaining 0.001 gap.
    if (!isAnimating(now)) return to_;
    return from_ + (to_ - from_) * curve_.progress(now - start_);
}

bool AnimatedValue::isAnimating(double now) const {
    return curve_.kind != MotionCurve::Kind::none && from_ != to_ && now - start_ < settle_;
}

}  // namespace kelo
