#pragma once

namespace kelo {

// How an animated value travels from its start to its target over time.
struct MotionCurve {
    enum class Kind { none, linear, easeIn, easeOut, easeInOut, spring };
    Kind kind = Kind::none;
    double duration = 0;  // timed curves
    double response = 0;  // spring
    double damping = 1;  // spring

    static MotionCurve none() { return {}; }
    static MotionCurve linear(double seconds) { return {Kind::linear, seconds, 0, 1}; }
    static MotionCurve easeIn(double seconds) { return {Kind::easeIn, seconds, 0, 1}; }
    static MotionCurve easeOut(double seconds) { return {Kind::easeOut, seconds, 0, 1}; }
    static MotionCurve easeInOut(double seconds) { return {Kind::easeInOut, seconds, 0, 1}; }
    static MotionCurve spring(double response, double damping) { return {Kind::spring, 0, response, damping}; }

    // Fraction of the way travelled after `elapsed` seconds (a spring may overshoot 1).
    double progress(double elapsed) const;
    // How long until the value rests at its target.
    double settleTime() const;
};

// A number that animates towards a target. Time is passed in, so views and
// tests read it at any moment without a clock of its own.
class AnimatedValue {
public:
    explicit AnimatedValue(double value = 0) : from_(value), to_(value) {}

    // Jumps to `value` at once.
    void set(double value);
    // Starts from wherever it is at `now`.
    void animateTo(double target, double now, MotionCurve curve);

    double value(double now) const;
    double target() const { return to_; }
    bool isAnimating(double now) const;

private:
    double from_;
    double to_;
    double start_ = 0;
    MotionCurve curve_;
    // curve_.settleTime(), which a spring finds by bisection: read at every frame.
    double settle_ = 0;
};

}  // namespace kelo
