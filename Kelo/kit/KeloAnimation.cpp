#include "kit/KeloAnimation.hpp"

#include "shell/PanelMotionTiming.hpp"

#include <QEasingCurve>
#include <QPointF>
#include <algorithm>

namespace kelo {

namespace {

KeloCurve bezier(double duration, QPointF c1, QPointF c2) {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(c1, c2, QPointF(1, 1));
    return {duration, [easing](double t) { return easing.valueForProgress(t); }};
}

}  // namespace

KeloCurve KeloCurve::easeOut(double duration) { return bezier(duration, {0, 0}, {0.58, 1}); }

KeloCurve KeloCurve::easeInOut(double duration) { return bezier(duration, {0.42, 0}, {0.58, 1}); }

KeloCurve KeloCurve::spring(double response, double damping) {
    const double settle = PanelMotionTiming::timeToReach(0.999, response, damping);
    return {settle, [=](double t) {
                if (t >= 1) return 1.0;
                return PanelMotionTiming::springProgress(t * settle, response, damping);
            }};
}

KeloAnimatedValue::KeloAnimatedValue(double initial, QObject* parent)
    : QObject(parent), value_(initial), target_(initial) {
    timer_.setInterval(16);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &KeloAnimatedValue::step);
}

void KeloAnimatedValue::animateTo(double target, const KeloCurve& curve) {
    if (target == target_ && (timer_.isActive() || value_ == target)) return;
    if (!(curve.duration > 0) || !curve.progress) {
        setImmediately(target);
        return;
    }
    from_ = value_;
    target_ = target;
    curve_ = curve;
    clock_.start();
    timer_.start();
}

void KeloAnimatedValue::setImmediately(double value) {
    timer_.stop();
    target_ = value;
    if (value_ == value) return;
    value_ = value;
    if (onChange) onChange();
}

void KeloAnimatedValue::step() {
    const double fraction = std::min(1.0, static_cast<double>(clock_.nsecsElapsed()) / 1e9 / curve_.duration);
    value_ = fraction >= 1 ? target_ : from_ + (target_ - from_) * curve_.progress(fraction);
    if (fraction >= 1) timer_.stop();
    if (onChange) onChange();
}

}  // namespace kelo
