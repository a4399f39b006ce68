#pragma once

namespace kelo {

// The bars' overall level, easing toward 1 while playing and 0 otherwise.
// Times are seconds on one clock (the island uses seconds since 2001-01-01).
struct EqualizerEnvelope {
    double startLevel = 0;
    double target = 0;
    double startTime = 0;

    EqualizerEnvelope() = default;
    EqualizerEnvelope(double level, bool playing, double now);

    static double ease(double x);

    bool isPlaying() const { return target >= 1; }
    double level(double at) const;
    bool isSettled(double at) const;
    double secondsUntilSettled(double at) const;
    // A reversal mid-way starts from where the bars are.
    void setPlaying(bool playing, double now);

    bool operator==(const EqualizerEnvelope&) const = default;

private:
    double duration() const;
};

}  // namespace kelo
