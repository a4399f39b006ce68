#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/island/KeloFelpoLayout.hpp"
#include "core/support/Geometry.hpp"

#include <vector>

namespace kelo {

// The mascot's measures in points; picture rows count from the top of a
// picture 96 rows tall.
namespace KeloFelpoMetrics {

inline constexpr double aspect = 0.9375;  // width / height of the picture
inline constexpr double leadingInset = 18;
inline constexpr double trailingInset = 22;
inline constexpr double gap = 28;
inline constexpr double musicTrailingInset = 11;
inline constexpr double musicVisibleInset = 12;
inline constexpr double felpoAlphaLeftPx = 2;
inline constexpr double felpoAlphaRightPx = 2;
inline constexpr double musicGroupTrailingSlack = 1;
inline constexpr double musicMinTrailingInset = 11;
inline constexpr double idleWidth = 64;
inline constexpr double minActiveWidth = 130;
inline constexpr double musicGap = 22;
inline constexpr double minGap = 10;
inline constexpr double minTrailingInset = 14;
inline constexpr double musicInnerSpacing = 9;
inline constexpr double heightReduction = 1;
inline constexpr KeloFelpoPawStyle pawStyle = KeloFelpoPawStyle::overhang;
inline constexpr double pawOverhang = 2.5;
inline constexpr double pawWindowSlack = 1;
inline constexpr double pawSplitRow = 80;
inline constexpr double imageRows = 96;
inline constexpr double fingertipRow = 93;
inline constexpr double minMusicActiveWidth = 100;

// The mascot's height in a pill of this height, at least 1.
double felpoHeight(double pillHeight);
Size felpoSize(double pillHeight);
// Points per picture row.
double scale(double pillHeight);
double musicLeadingInset(double pillHeight);
bool hasMusic(const std::vector<IslandSegment>& segments);
double effectiveLeadingInset(const std::vector<IslandSegment>& segments, double pillHeight);
double effectiveGap(const std::vector<IslandSegment>& segments);
double effectiveTrailingInset(const std::vector<IslandSegment>& segments);
double effectiveMinTrailingInset(const std::vector<IslandSegment>& segments);
double effectiveMinActiveWidth(const std::vector<IslandSegment>& segments);
// The island's widths, music 4 wider to leave the mascot room.
double segmentWidth(IslandSegment segment);
double reservedLeading(double pillHeight);
double reservedLeading(double pillHeight, const std::vector<IslandSegment>& segments);
double minReservedLeading(double pillHeight);
double verticalOffset(double pillHeight, KeloFelpoPawStyle style);
// The picture row lying on the pill's bottom edge.
double cutRow(double pillHeight, KeloFelpoPawStyle style);
// How far the fingertips reach below the pill.
double fingertipOverhang(double pillHeight, KeloFelpoPawStyle style);
double windowExtraBottom(KeloFelpoPawStyle style);
// The capsule (y-up space) grown downward by the paws' room, never below the screen.
Rect collapsedWindowFrame(const Rect& capsule, double extraBottom, double screenMinY);
// The band under the pill that belongs to the paws; 0 when the window is not the paws' size.
double inertBottomStrip(double windowHeight, double capsuleHeight, double extraBottom);

}  // namespace KeloFelpoMetrics

}  // namespace kelo
