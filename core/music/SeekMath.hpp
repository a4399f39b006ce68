#pragma once

#include <optional>

namespace kelo {

// Fractions and seconds of a progress bar, and the target a seek may ask for.
// Every input may be any double: what is not finite reads as 0.
namespace SeekMath {

// x / width within [0, 1]; 0 without a finite positive width or a finite x.
double fraction(double x, double width);
// elapsed / duration within [0, 1]; 0 without a finite positive duration or a finite elapsed.
double fraction(double elapsed, std::optional<double> duration);
// The fraction within [0, 1] times the duration; 0 without a finite positive duration or a finite fraction.
double seconds(double fraction, std::optional<double> duration);
// Not below 0; not past duration − 1 for a track longer than 2 s (the end
// itself for a shorter one), so a seek never lands past the last second.
double clampForSeek(double seconds, std::optional<double> duration);

}  // namespace SeekMath

// A drag on the progress bar; no fraction while none is in progress.
struct ScrubState {
    std::optional<double> fraction;

    bool isScrubbing() const { return fraction.has_value(); }
    // Stores the fraction within [0, 1] (0 when not finite).
    void update(double value);
    // The fraction the drag ended at, and no drag any more.
    std::optional<double> end();
    void cancel() { fraction.reset(); }

    bool operator==(const ScrubState&) const = default;
};

}  // namespace kelo
