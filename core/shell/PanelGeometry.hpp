#pragma once

#include "core/shell/ScreenMetrics.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

namespace kelo {

struct PanelFrames {
    Rect collapsed;
    Rect expanded;
    bool operator==(const PanelFrames&) const = default;
};

// Where a screen's panel sits closed and open (y-up space): the closed panel
// on the notch (real or virtual) or as a pill under the top edge, the open
// panel hanging from the top edge.
namespace PanelGeometry {

inline constexpr double maxCompactSide = 120;
inline constexpr double bottomMargin = 16;

// Compact sides widen the closed panel left and right, each within 0…120.
PanelFrames frames(ShellStyle style, const ScreenMetrics& screen, Size expandedSize, Size pillSize,
                   double compactLeading, double compactTrailing);
// From `top` down to the usable bottom less the margin; at least 1.
double maxExpandedHeight(const ScreenMetrics& screen, double top, double margin);
double pillHeight(const ScreenMetrics& screen, double preferred);
// The visible frame's bottom when the visible frame is plausible, else the frame's.
double usableBottom(const ScreenMetrics& screen);
double contentTopInset(ShellStyle style, const ScreenMetrics& screen);

}  // namespace PanelGeometry

}  // namespace kelo
