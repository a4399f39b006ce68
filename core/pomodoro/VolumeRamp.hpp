#pragma once

namespace kelo {

// A volume moving towards a target at a steady rate; the player advances it
// in small steps to fade the focus sound in and out.
class VolumeRamp {
public:
    // Clamped to 0...1; NaN gives 0.
    explicit VolumeRamp(double current = 0) noexcept;

    double current() const noexcept { return current_; }
    double target() const noexcept { return target_; }
    bool isIdle() const noexcept { return current_ == target_; }

    // Aims at `target` (not finite gives 0; then clamped to 0...1) so that the
    // fade takes `seconds` whatever the distance. Zero, negative or non-finite
    // seconds jump there at once.
    void fade(double target, double seconds) noexcept;
    // Moves towards the target by `seconds` of the fade, never past it; a
    // step that is not positive (NaN included) changes nothing. Gives the new volume.
    double advance(double seconds) noexcept;

    bool operator==(const VolumeRamp&) const = default;

private:
    double current_;
    double target_;
    double step_ = 0;  // volume per second of the running fade
};

}  // namespace kelo
