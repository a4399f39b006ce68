#include "core/music/MusicProgressPresentation.hpp"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace kelo::MusicProgressPresentation {

namespace {

double unit(double value) {
    if (!(value > 0)) return 0;  // also NaN
    return std::min(value, 1.0);
}

bool usableDuration(std::optional<double> duration) {
    return duration && std::isfinite(*duration) && *duration > 0;
}

}  // namespace

double shownFraction(double fraction, std::optional<double> scrub) {
    return unit(scrub ? *scrub : fraction);
}

bool isExpanded(bool interactive, bool hovering, bool scrubbing) {
    return interactive && (hovering || scrubbing);
}

double thickness(bool expanded) {
    return expanded ? expandedThickness : restingThickness;
}

double knobX(double shown, double width) {
    const double w = std::isfinite(width) && width > 0 ? width : 0;
    return std::min(std::max(w - knobSide, 0.0), std::max(unit(shown) * w - knobSide / 2, 0.0));
}

double fractionAt(double x, double width) {
    if (!std::isfinite(x) || !std::isfinite(width) || !(width > 0)) return 0;
    return unit(x / width);
}

std::string accessibilityValue(double shown) {
    // unit() keeps the product within 0…100, so the conversion is exact.
    return fmt::format("{} por cento", static_cast<int>(unit(shown) * 100));
}

double incremented(double shown) {
    return std::min(unit(shown) + accessibilityStep, 1.0);
}

double decremented(double shown) {
    return std::max(unit(shown) - accessibilityStep, 0.0);
}

double seekSeconds(double fraction, std::optional<double> duration) {
    if (!usableDuration(duration) || !std::isfinite(fraction)) return 0;
    return unit(fraction) * *duration;
}

std::string clockText(double seconds) {
    // Past a hundred years of playing the text says so no longer; the cap keeps the integer exact.
    constexpr double cap = 1e12;
    const double whole = std::isfinite(seconds) && seconds > 0 ? std::floor(std::min(seconds, cap)) : 0;
    const auto total = static_cast<long long>(whole);
    const long long hours = total / 3600;
    const long long minutes = (total % 3600) / 60;
    const long long secs = total % 60;
    if (hours > 0) return fmt::format("{}:{:02}:{:02}", hours, minutes, secs);
    return fmt::format("{}:{:02}", minutes, secs);
}

RowPlan row(const RowInput& input) {
    RowPlan plan;
    const double duration = usableDuration(input.duration) ? *input.duration : 0;
    plan.interactive = duration > 0 && input.canControl;
    plan.fraction = duration > 0 && std::isfinite(input.elapsed) ? unit(input.elapsed / duration) : 0;
    const bool scrubbing = input.scrub.has_value();
    const double shownElapsed = scrubbing ? seekSeconds(*input.scrub, input.duration) : input.elapsed;
    plan.elapsedText = clockText(shownElapsed);
    plan.totalText = duration > 0 ? clockText(duration) : unknownDuration;
    plan.elapsedHighlighted = scrubbing;
    plan.tooltip = plan.interactive ? std::string() : std::string(seekUnavailable);
    if (input.seekNotice && !input.seekNotice->empty() && *input.seekNotice != seekUnavailable)
        plan.notice = input.seekNotice;
    return plan;
}

}  // namespace kelo::MusicProgressPresentation
