#pragma once

#include "core/island/IslandSegment.hpp"
#include "core/shell/ScreenMetrics.hpp"
#include "core/support/Geometry.hpp"

#include <string>
#include <vector>

namespace kelo {

// Where a pill island, its open panel and its hover zone lie (y-up screen space).
struct IslandFrames {
    Rect collapsed;
    Rect expanded;
    Rect hoverZone;
    bool operator==(const IslandFrames&) const = default;
};

// Which segments a pill shows, how big it is, and where it sits.
namespace IslandGeometry {

// The menu-bar height used for the pill and where it came from (for the pill diagnostics).
struct MenuBarReading {
    double height = 0;
    std::string source;
    bool operator==(const MenuBarReading&) const = default;
};

inline constexpr double fallbackMenuBarHeight = 24;
inline constexpr double plausibleMenuBarMin = 18;
inline constexpr double plausibleMenuBarMax = 60;
inline constexpr double belowNotchGap = 4;
inline constexpr double screenMargin = 8;
inline constexpr Size idleSize{90, 24};
inline constexpr double activeHeight = 26;
inline constexpr double minActiveWidth = 120;
inline constexpr double maxActiveWidth = 200;
inline constexpr double contentPadding = 14;
inline constexpr double segmentSpacing = 8;
inline constexpr double musicInnerSpacing = 5;
inline constexpr double expandedCornerRadius = 26;
inline constexpr double exitSlack = 8;

double segmentWidth(IslandSegment segment);
// The active segments that fit the 200-point budget, in priority order; a
// later, narrower segment may still fit after a wider one was skipped.
std::vector<IslandSegment> visibleSegments(const IslandActivity& activity, bool felpo);
Size collapsedSize(const std::vector<IslandSegment>& segments, bool felpo);
MenuBarReading menuBarReading(const ScreenMetrics& screen);
// From the screen's top edge down to the pill's top edge.
double topOffset(const ScreenMetrics& screen, double collapsedHeight);
IslandFrames frames(const ScreenMetrics& screen, Size expandedSize, const std::vector<IslandSegment>& segments,
                    bool felpo);
Rect clamp(const Rect& rect, const Rect& bounds);
// Outside the expanded rectangle grown by `slack`; above the screen's top edge still counts as inside.
bool isOutsideExpanded(Point mouse, const Rect& expanded, const Rect& screenFrame, double slack);

}  // namespace IslandGeometry

}  // namespace kelo
