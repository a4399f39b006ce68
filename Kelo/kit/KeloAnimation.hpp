#pragma once

#include "core/shell/MotionCurve.hpp"

#include <functional>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace kelo {

// A number that animates toward its targets on the main thread, about 60
// times a second, and calls `onChange` after every step (usually update()).
// The timer runs only while the value moves.
class KeloAnimatedValue final : public QObject {
    Q_OBJECT
public:
    explicit KeloAnimatedValue(double initial, QObject* parent = nullptr);

    double value() const { return value_; }
    double target() const { return animation_.target(); }
    bool isRunning() const { return timer_.isActive(); }

    // From the current value; a curve of no duration jumps at once.
    void animateTo(double target, const MotionCurve& curve);
    void setImmediately(double value);

    std::function<void()> onChange;

private:
    double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }
    void step();

    double value_;
    AnimatedValue animation_;
    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace kelo
