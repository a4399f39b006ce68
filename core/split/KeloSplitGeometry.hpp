#pragma once

#include "core/split/KeloSplitLayout.hpp"
#include "core/support/Geometry.hpp"

namespace kelo {

// Window snapping by the notch: where a layout puts a window, the drop
// anchor at the top of a screen, and the flips between the y-up screen space
// (screens, the pointer, the anchor and the tray) and the y-down window space
// (other applications' windows, origin at the primary screen's top-left).
namespace KeloSplitGeometry {

inline constexpr double centeredWidthFraction = 0.5;
inline constexpr double centeredHeightFraction = 0.6;
inline constexpr double centeredMinWidth = 640;
inline constexpr double centeredMinHeight = 420;

// The window frame a layout gives inside a visible frame (both y-up). The
// halves are floored, so an odd width leaves a one-point column between them;
// the centred frame is rounded and never larger than the visible frame.
Rect frame(KeloSplitLayout layout, const Rect& visibleFrame);

// The notch or pill rectangle at the top centre of a screen: `notchWidth`
// wide when above 0, else 200; `topHeight` high when above 24, else 24.
Rect anchor(const Rect& screenFrame, double notchWidth, double topHeight);

// 1 − (1 − t)³ over 0…1; below 0 (or NaN) counts as 0, above 1 as 1.
double easeOut(double t);
// Each of x, y, width and height moved by `t` of the way; nothing clamped or rounded.
Rect interpolate(const Rect& from, const Rect& to, double t);

// The flip is its own inverse: (minX, primaryHeight − maxY, width, height).
Rect cocoaToAX(const Rect& rect, double primaryHeight);
Rect axToCocoa(const Rect& rect, double primaryHeight);
Point cocoaPointToAX(Point point, double primaryHeight);

}  // namespace KeloSplitGeometry

}  // namespace kelo
