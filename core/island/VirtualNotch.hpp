#pragma once

#include "core/shell/ScreenMetrics.hpp"
#include "core/support/Geometry.hpp"

namespace kelo {

// The notch drawn on a screen without a camera housing (every Linux screen),
// and the fallback where a computed notch rectangle cannot be used.
namespace VirtualNotch {

inline constexpr double width = 185;
inline constexpr double minHeight = 24;
inline constexpr double maxHeight = 32;

// The safe-area inset, else the menu-bar strip (24 when implausible), clamped to 24…32.
double height(const ScreenMetrics& screen);
// Centred at the screen's top edge.
Rect rect(const ScreenMetrics& screen);
// The real housing when the metrics describe one, else rect(screen).
Rect effectiveRect(const ScreenMetrics& screen);
// At least 1 × 1, a finite origin, and inside the screen frame grown by 1 on every side.
bool isUsable(const Rect& rect, const Rect& screenFrame);

}  // namespace VirtualNotch

}  // namespace kelo
