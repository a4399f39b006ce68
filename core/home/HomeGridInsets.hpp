#pragma once

#include "core/island/NotchGeometry.hpp"
#include "core/shell/ShellStyle.hpp"

namespace kelo {

// Where the Home grid sits inside an open panel: 12 points from the outline
// on every side, and clear of the ears of a notch outline.
namespace HomeGridInsets {

inline constexpr double uniform = 12;
inline constexpr double shellTopGap = 8;  // between the panel's top inset and the grid
inline constexpr double tabTopPadding = 4;  // above the tab's content

// The notch outline has ears; the pill has none.
bool hasEars(ShellStyle style);
// The ear radius when there are ears and it is a real, non-negative number; else 0.
double earWidth(const NotchRadii& radii, bool hasEars);
// Top: the top inset (never negative); sides: ear width + 12; bottom: 12.
NotchInsets panelInsets(const NotchRadii& radii, double topInset, bool hasEars);
// 12 on every side once the ears are set aside.
NotchInsets effective(const NotchRadii& radii, bool hasEars);
// The height left for the grid below the top inset, the tab bar, the gap,
// the tab's padding and the bottom inset; never negative.
double gridHeight(double panelHeight, double topInset, double tabBarHeight);

}  // namespace HomeGridInsets

}  // namespace kelo
