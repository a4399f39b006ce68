/*
 * Drives every animated value from one 16 ms precise timer. A value joins the tick's list when it
 * starts and leaves it when it stops. The timer runs only while that list is non-empty. On each
 * tick, every value still listed samples its AnimatedValue at the seconds elapsed on its own clock
 * and then calls onChange.
 */
#include "Kelo/kit/KeloAnimation.hpp"

#include <algorithm>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace kelo {

// The one frame timer of the main thread's animations. It belongs to the
// application object, so a test that makes a new one gets a new tick.
class KeloFrameTick final : public QObject {
public:
    explicit KeloFrameTick(QObject* parent) : QObject(parent) {
        timer_.setInterval(16);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &KeloFrameTick::tick);
    }

    // The QPointer clears when the application object deletes the tick, so a later application
    // gets a fresh one. With no application, this returns null.
    static KeloFrameTick* shared() {
        static QPointer<KeloFrameTick> tick;
        if (!tick && QCoreApplication::instance()) tick = new KeloFrameTick(QCoreApplication::instance());
        return tick.data();
    }

    void add(KeloAnimatedValue* value) {
        // A value that is already moving is not listed twice, so it steps once per tick.
        if (std::find(moving_.begin(), moving_.end(), value) == moving_.end()) moving_.push_back(value);
        if (!timer_.isActive()) timer_.start();
    }

    void remove(KeloAnimatedValue* value) {
        moving_.erase(std::remove(moving_.begin(), moving_.end(), value), moving_.end());
        if (moving_.empty()) timer_.stop();
    }

private:
    void tick() {
        // A step may start, stop or destroy other values: walk a copy and skip
        // those no longer moving.
        const std::vector<KeloAnimatedValue*> now = moving_;
        for (KeloAnimatedValue* value : now) {
            if (std::find(moving_.begin(), moving_.end(), value) != moving_.end()) value->step();
        }
    }

    QTimer timer_;
    std::vector<KeloAnimatedValue*> moving_;
};

// Seconds are measured from construction; now() passes them to AnimatedValue as its time base.
KeloAnimatedValue::KeloAnimatedValue(double initial, QObject* parent)
    : QObject(parent),
      value_(initial),
      animation_(initial) {
    clock_.start();
}

// Stopping removes the value from the tick's list, so a destroyed value is never stepped.
KeloAnimatedValue::~KeloAnimatedValue() {
    stop();
}

void KeloAnimatedValue::animateTo(double target, const MotionCurve& curve) {
    // Retargeting to the same value is a no-op while it is running or already there, so repeated
    // calls do not restart the curve's timing.
    if (target == animation_.target() && (running_ || value_ == target)) return;
    // Written as a negation, this also sends a NaN settle time to the jump.
    if (!(curve.settleTime() > 0)) {
        setImmediately(target);
        return;
    }
    animation_.animateTo(target, now(), curve);
    start();
}

void KeloAnimatedValue::setImmediately(double value) {
    stop();
    animation_.set(value);
    if (value_ == value) return;
    value_ = value;
    if (onChange) onChange();
}

void KeloAnimatedValue::start() {
    KeloFrameTick* tick = KeloFrameTick::shared();
    // Without an application there is no tick: the value stays where it is and is not running.
    if (!tick) return;
    running_ = true;
    tick->add(this);
}

void KeloAnimatedValue::stop() {
    if (!running_) return;
    running_ = false;
    if (KeloFrameTick* tick = KeloFrameTick::shared()) tick->remove(this);
}

void KeloAnimatedValue::step() {
    const double t = now();
    value_ = animation_.value(t);
    // The value stops before onChange runs, so the callback sees isRunning() false and may start a
    // new animation.
    if (!animation_.isAnimating(t)) stop();
    if (onChange) onChange();
}

}  // namespace kelo
