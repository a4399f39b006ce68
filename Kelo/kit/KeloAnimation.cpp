#include "Kelo/kit/KeloAnimation.hpp"

namespace kelo {

KeloAnimatedValue::KeloAnimatedValue(double initial, QObject* parent)
    : QObject(parent),
      value_(initial),
      animation_(initial) {
    clock_.start();
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &KeloAnimatedValue::step);
}

void KeloAnimatedValue::animateTo(double target, const MotionCurve& curve) {
    if (target == animation_.target() && (timer_.isActive() || value_ == target)) return;
    if (!(curve.settleTime() > 0)) {
        setImmediately(target);
        return;
    }
    animation_.animateTo(target, now(), curve);
    timer_.start();
}

void KeloAnimatedValue::setImmediately(double value) {
    timer_.stop();
    animation_.set(value);
    if (value_ == value) return;
    value_ = value;
    if (onChange) onChange();
}

void KeloAnimatedValue::step() {
    const double t = now();
    value_ = animation_.value(t);
    if (!animation_.isAnimating(t)) timer_.stop();
    if (onChange) onChange();
}

}  // namespace kelo
