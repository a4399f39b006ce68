#pragma once

#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

namespace kelo {

// Radius of each concave top ear and of each bottom corner of the outline.
struct NotchRadii {
    double top = 0;
    double bottom = 0;
    bool operator==(const NotchRadii&) const = default;
};

// The outline's points in view space (origin top-left, y down) of a w × h rectangle.
struct NotchKeyPoints {
    Point start;
    Point leftEarEnd;
    Point leftEarControl;
    Point leftBodyBottom;
    Point bottomLeftEnd;
    Point bottomLeftControl;
    Point bottomRightStart;
    Point rightBodyBottom;
    Point bottomRightControl;
    Point rightBodyTop;
    Point rightEarEnd;
    Point rightEarControl;
    bool operator==(const NotchKeyPoints&) const = default;
};

// Padding of content inside the outline.
struct NotchInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    bool operator==(const NotchInsets&) const = default;
};

// The outline that grows out of the camera housing: two concave ears at the
// top, straight sides, rounded bottom corners.
namespace NotchGeometry {

inline constexpr double contentPadding = 12;
inline constexpr double denseSidePadding = 7;
inline constexpr double denseBottomPadding = 8;

NotchRadii radii(ShellStyle style, bool expanded);
// Radii that fit: a negative or non-finite radius counts as 0, and both are
// scaled down together when they exceed min(width / 2, height).
NotchRadii clamped(Size size, double top, double bottom);
NotchKeyPoints keyPoints(Size size, double top, double bottom);
// The window around a body (y-up space) with room for both ears, kept inside `within`.
Rect windowFrame(const Rect& body, double topRadius, const Rect& within);
NotchInsets contentInsets(const NotchRadii& radii, double topInset);
NotchInsets denseContentInsets(const NotchRadii& radii, double topInset);

}  // namespace NotchGeometry

}  // namespace kelo
