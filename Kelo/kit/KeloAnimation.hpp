#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

namespace kelo {

// How a value moves from where it is to its target: a duration in seconds and
// the progress 0…1 at each fraction of it.
struct KeloCurve {
    double duration = 0;
    std::function<double(double fraction)> progress;

    // The toolkit's ease-out and ease-in-out (cubic Béziers 0,0,0.58,1 and 0.42,0,0.58,1).
    static KeloCurve easeOut(double duration);
    static KeloCurve easeInOut(double duration);
    // A spring released at rest; it runs until it is within 0.1 % of its target.
    static KeloCurve spring(double response, double damping);
    static KeloCurve immediate() { return {}; }
};

// A number that animates toward its targets on the main thread, about 60
// times a second, and calls `onChange` after every step (usually update()).
class KeloAnimatedValue final : public QObject {
    Q_OBJECT
public:
    explicit KeloAnimatedValue(double initial, QObject* parent = nullptr);

    double value() const { return value_; }
    double target() const { return target_; }
    bool isRunning() const { return timer_.isActive(); }

    // From the current value; a zero duration jumps at once.
    void animateTo(double target, const KeloCurve& curve);
    void setImmediately(double value);

    std::function<void()> onChange;

private:
    void step();

    double value_;
    double from_ = 0;
    double target_;
    KeloCurve curve_;
    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace kelo
