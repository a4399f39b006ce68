#pragma once

#include <optional>
#include <string>

namespace kelo {

// What the Music tab's progress bar and the row around it show, decided
// without pixels. The row hands the bar its fraction and interactive flag;
// the bar keeps its own scrub fraction while the pointer drags.
namespace MusicProgressPresentation {

// The bar's geometry, in points.
inline constexpr double areaHeight = 16;
inline constexpr double expandedThickness = 5;
inline constexpr double restingThickness = 2.5;
inline constexpr double knobSide = 10;
inline constexpr double accessibilityStep = 0.05;
inline constexpr const char* accessibilityLabel = "Posição da faixa";
// The sentence a player that cannot seek gets, on the bar's tooltip.
inline constexpr const char* unknownDuration = "--:--";
// The row re-reads the clock this often while it shows a playing track.
inline constexpr double tickSeconds = 0.5;

// The scrub's fraction while one runs, else `fraction`; clamped to 0…1, NaN as 0.
double shownFraction(double fraction, std::optional<double> scrub);
// Thick with a knob while interactive and hovered or scrubbed.
bool isExpanded(bool interactive, bool hovering, bool scrubbing);
double thickness(bool expanded);
// The knob's left edge: it never leaves the track.
double knobX(double shownFraction, double width);
// "42 por cento": the shown fraction × 100, truncated.
std::string accessibilityValue(double shownFraction);
double incremented(double shownFraction);
double decremented(double shownFraction);

// The row's state at one tick.
struct RowInput {
    std::optional<double> duration;  // seconds
    double elapsed = 0;  // the track's elapsed time at this tick
    std::optional<double> scrub;  // the bar's scrub fraction while the pointer drags
    bool canControl = false;  // the featured player takes seeks
    std::optional<std::string> seekNotice;  // the model's last seek notice
};

struct RowPlan {
    double fraction = 0;  // for the bar
    bool interactive = false;
    std::string elapsedText;
    std::string totalText;  // the duration, not the time left
    bool elapsedHighlighted = false;  // white while scrubbing
    std::string tooltip;  // the bar's: the "unavailable" sentence when it cannot seek
    std::optional<std::string> notice;  // shown in orange under the row

    bool operator==(const RowPlan&) const = default;
};

RowPlan row(const RowInput& input);

}  // namespace MusicProgressPresentation

}  // namespace kelo
