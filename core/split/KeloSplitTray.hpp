#pragma once

#include "core/split/KeloSplitLayout.hpp"
#include "core/support/Geometry.hpp"

#include <array>
#include <optional>

namespace kelo {

// The tray of layout thumbnails that drops down from the anchor (y-up space).
// Its top edge is the anchor's top edge: the anchor fills the tray's top strip
// and the thumbnail row lies below it.
namespace KeloSplitTray {

inline constexpr double thumbWidth = 150;
inline constexpr double thumbHeight = 94;
inline constexpr double thumbSpacing = 20;
inline constexpr double sidePadding = 40;
inline constexpr double topGap = 10;
inline constexpr double labelGap = 8;
inline constexpr double labelHeight = 16;
inline constexpr double labelFontSize = 12;
inline constexpr double bottomPadding = 22;
inline constexpr double thumbCornerRadius = 12;
inline constexpr double thumbInset = 6;
inline constexpr double layoutCornerRadius = 6;
inline constexpr double pillAnchorWidth = 200;
inline constexpr double minAnchorHeight = 24;
inline constexpr double hitSlop = 10;
inline constexpr double width = 2 * sidePadding + 4 * thumbWidth + 3 * thumbSpacing;  // 740

// Anchor height + 150: the gap, a thumbnail, its label and the bottom padding.
double height(double anchorHeight);
// 740 wide, centred (rounded) on the anchor, top edge on the anchor's top edge.
Rect frame(const Rect& anchor);
// One frame per layout, in layout order; not rounded.
std::array<Rect, 4> thumbnailFrames(const Rect& tray, double anchorHeight);
// The layout whose thumbnail, with its label area and the slop around it,
// holds the point. Neighbouring hit areas touch: a shared edge belongs to the right.
std::optional<KeloSplitLayout> hitTest(Point point, const Rect& tray, double anchorHeight);

}  // namespace KeloSplitTray

}  // namespace kelo
