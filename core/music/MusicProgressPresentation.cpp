/*
 * Decides what the Music tab's progress bar and its row show, from numbers alone. A fraction is
 * clamped to 0…1 (NaN counts as 0) before it sets the knob, the accessibility value or a step.
 * row() turns one tick's duration, elapsed time, scrub and seek notice into the bar's fraction,
 * the clock texts, the tooltip and the notice.
 */
#include "core/music/MusicProgressPresentation.hpp"

#include "core/music/PlaybackClock.hpp"
#include "core/music/SeekMath.hpp"
#include "core/music/SeekMessages.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace kelo::MusicProgressPresentation {

namespace {

double progressUnit(double value) {
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(value > 0)) return 0;  // also NaN
    return std::min(value, 1.0);
}

bool usableDuration(std::optional<double> duration) {
    return duration && std::isfinite(*duration) && *duration > 0;
}

}  // namespace

double shownFraction(double fraction, std::optional<double> scrub) {
    return progressUnit(scrub ? *scrub : fraction);
}

bool isExpanded(bool interactive, bool hovering, bool scrubbing) {
    return interactive && (hovering || scrubbing);
}

double thickness(bool expanded) {
    return expanded ? expandedThickness : restingThickness;
}

double knobX(double shown, double width) {
    const double w = std::isfinite(width) && width > 0 ? width : 0;
    // Centres the knob on the fraction, then clamps it to 0…width − 10: 0.5 of 200 gives 95, 1.0
    // of 200 gives 190, and any width under 10 gives 0.
    return std::min(std::max(w - knobSide, 0.0), std::max(progressUnit(shown) * w - knobSide / 2, 0.0));
}

std::string accessibilityValue(double shown) {
    // unit() keeps the product within 0…100, so the conversion is exact.
    return fmt::format("{} por cento", static_cast<int>(progressUnit(shown) * 100));
}

double incremented(double shown) {
    // Steps of 0.05 saturate at the ends: 0.98 becomes 1.
    return std::min(progressUnit(shown) + accessibilityStep, 1.0);
}

double decremented(double shown) {
    return std::max(progressUnit(shown) - accessibilityStep, 0.0);
}

RowPlan row(const RowInput& input) {
    RowPlan plan;
    // A missing, non-finite or non-positive duration becomes 0, which turns off seeking, the
    // fraction and the total text.
    const double duration = usableDuration(input.duration) ? *input.duration : 0;
    plan.interactive = duration > 0 && input.canControl;
    // The bar's fraction follows the live elapsed time even during a scrub; only the elapsed text
    // follows the scrub.
    plan.fraction = duration > 0 && std::isfinite(input.elapsed) ? progressUnit(input.elapsed / duration) : 0;
    const bool scrubbing = input.scrub.has_value();
    const double shownElapsed = scrubbing ? SeekMath::seconds(*input.scrub, input.duration) : input.elapsed;
    plan.elapsedText = PlaybackClock::text(shownElapsed);
    plan.totalText = duration > 0 ? PlaybackClock::text(duration) : unknownDuration;
    plan.elapsedHighlighted = scrubbing;
    plan.tooltip = plan.interactive ? std::string() : std::string(MusicSeekCopy::unavailable);
    // The unavailable sentence is already on the tooltip, so it is not repeated as a notice; an
    // empty notice is dropped too.
    if (input.seekNotice && !input.seekNotice->empty() && *input.seekNotice != MusicSeekCopy::unavailable)
        plan.notice = input.seekNotice;
    return plan;
}

}  // namespace kelo::MusicProgressPresentation
