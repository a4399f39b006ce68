#pragma once

#include "core/shell/MotionCurve.hpp"

#include <functional>
#include <QElapsedTimer>
#include <QObject>

namespace kelo {

// A number that animates toward its targets on the main thread, about 60
// times a second, and calls `onChange` after every step (usually update()).
// Every moving value steps on one shared frame tick, so values animating
// together change in the same pass and their views repaint once a frame.
// The tick runs only while some value moves.
class KeloAnimatedValue final : public QObject {
    Q_OBJECT
public:
    explicit KeloAnimatedValue(double initial, QObject* parent = nullptr);
    ~KeloAnimatedValue() override;

    double value() const { return value_; }
    double target() const { return animation_.target(); }
    bool isRunning() const { return running_; }

    // From the current value; a curve of no duration jumps at once.
    void animateTo(double target, const MotionCurve& curve);
    void setImmediately(double value);

    std::function<void()> onChange;

private:
    friend class KeloFrameTick;

    double now() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e9; }
    void start();
    void stop();
    void step();

    double value_;
    AnimatedValue animation_;
    QElapsedTimer clock_;
    bool running_ = false;
};

}  // namespace kelo
