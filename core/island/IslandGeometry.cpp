/*
 * Lays out the closed pill. visibleSegments picks the active segments that fit maxActiveWidth, and
 * collapsedSize turns them into a pill size. frames places the pill and the open panel centred at
 * the screen's top, clamped to the screen, with a hover zone around the pill. The menu-bar height
 * comes from the first plausible screen reading. With felpo, the mascot's metrics and planner
 * replace the plain widths.
 */
#include "core/island/IslandGeometry.hpp"

#include "core/island/KeloFelpoMetrics.hpp"
#include "core/island/KeloFelpoPlanner.hpp"
#include "core/shell/ActivationZone.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"

#include <algorithm>

namespace kelo::IslandGeometry {

namespace {

bool isPlausible(double height) {
    return height >= plausibleMenuBarMin && height <= plausibleMenuBarMax;
}

// The mascot's smallest reservation at the active height.
double felpoReservation() {
    return KeloFelpoMetrics::minReservedLeading(activeHeight) + KeloFelpoMetrics::minTrailingInset;
}

}  // namespace

double segmentWidth(IslandSegment segment) {
    switch (segment) {
        case IslandSegment::music:
            return 40;
        case IslandSegment::pomodoro:
            return 52;
        case IslandSegment::meeting:
            return 72;
        case IslandSegment::caffeine:
            return 16;
    }
    return 0;
}

std::vector<IslandSegment> visibleSegments(const IslandActivity& activity, bool felpo) {
    // Starting from the fixed overhead makes each candidate a full pill width: without the mascot,
    // music gives 28 + 40 = 68, then pomodoro 68 + 52 + 8 = 128.
    double used = felpo ? felpoReservation() : 2 * contentPadding;
    std::vector<IslandSegment> result;
    for (IslandSegment segment : kAllIslandSegments) {
        if (!activity.isActive(segment)) continue;
        const double width = felpo ? KeloFelpoMetrics::segmentWidth(segment) : segmentWidth(segment);
        const double candidate = used + width + (result.empty() ? 0 : segmentSpacing);
        // Skipping rather than stopping lets a narrower later segment fit: meeting would reach 208
        // and is dropped, then caffeine gives 128 + 16 + 8 = 152.
        if (candidate > maxActiveWidth) continue;
        result.push_back(segment);
        used = candidate;
    }
    return result;
}

Size collapsedSize(const std::vector<IslandSegment>& segments, bool felpo) {
    if (felpo) return KeloFelpoPlanner::collapsedSize(segments);
    if (segments.empty()) return idleSize;
    double width = segmentWidth(segments.front()) + 2 * contentPadding;
    for (std::size_t i = 1; i < segments.size(); ++i) width += segmentWidth(segments[i]) + segmentSpacing;
    // Width is clamped to 120…200, so a lone music segment at 68 grows to 120.
    return {std::min(std::max(width, minActiveWidth), maxActiveWidth), activeHeight};
}

MenuBarReading menuBarReading(const ScreenMetrics& screen) {
    // The menu bar is the gap between the frame's and the visible frame's top edges; each fallback
    // must also lie in 18…60, and its source text records the rejected gap.
    const double m = screen.frame.maxY() - screen.visibleFrame.maxY();
    if (isPlausible(m)) return {m, "visibleFrame"};
    const std::string gave = "(visibleFrame deu " + ScreenDebugFormatter::number(m) + ")";
    if (screen.statusBarThickness && isPlausible(*screen.statusBarThickness)) {
        return {*screen.statusBarThickness, "NSStatusBar.thickness " + gave};
    }
    if (screen.safeAreaTop > 0 && isPlausible(screen.safeAreaTop)) {
        return {screen.safeAreaTop, "safeAreaInsets.top " + gave};
    }
    return {fallbackMenuBarHeight, "padrão 24 pt " + gave};
}

double topOffset(const ScreenMetrics& screen, double collapsedHeight) {
    // Centres the pill in the menu bar, e.g. (37 − 26) / 2 = 5.5; a pill taller than the bar gives
    // 0 rather than a negative offset.
    const double centred = std::max(0.0, menuBarReading(screen).height / 2 - collapsedHeight / 2);
    // Below a camera housing the pill hangs 4 points under it.
    if (screen.safeAreaTop > 0) return std::max(centred, screen.safeAreaTop + belowNotchGap);
    return centred;
}

IslandFrames frames(const ScreenMetrics& screen, Size expandedSize, const std::vector<IslandSegment>& segments,
                    bool felpo) {
    const Rect& frame = screen.frame;
    const Size size = collapsedSize(segments, felpo);
    // The pill is at most the menu-bar height, so a 26-point pill in a 24-point bar is cut to 24.
    double h = std::min(menuBarReading(screen).height, size.height);
    const double top = topOffset(screen, h);
    const double availableWidth = std::max(1.0, frame.width() - 2 * screenMargin);
    const double cw = std::min(availableWidth, size.width);
    const double maxH = PanelGeometry::maxExpandedHeight(screen, frame.maxY() - top, screenMargin);
    h = std::min(maxH, h);

    IslandFrames result;
    result.collapsed = clamp(Rect(frame.midX() - cw / 2, frame.maxY() - top - h, cw, h), frame);
    const double ew = std::min(availableWidth, std::max(expandedSize.width, cw));
    const double eh = std::min(maxH, std::max(expandedSize.height, h));
    // The open panel hangs from the same top edge as the pill.
    result.expanded = clamp(Rect(frame.midX() - ew / 2, frame.maxY() - top - eh, ew, eh), frame);
    result.hoverZone = ActivationZone::make(result.collapsed, frame).rect;
    return result;
}

Rect clamp(const Rect& rect, const Rect& bounds) {
    const double width = std::min(bounds.width(), rect.width());
    const double height = std::min(bounds.height(), rect.height());
    // The rect is shrunk to fit and then slid back inside, e.g. x −20 with width 40 in 0…100
    // becomes 0.
    const double x = std::max(bounds.minX(), std::min(bounds.maxX() - width, rect.minX()));
    const double y = std::max(bounds.minY(), std::min(bounds.maxY() - height, rect.minY()));
    return {x, y, width, height};
}

bool isOutsideExpanded(Point mouse, const Rect& expanded, const Rect& screenFrame, double slack) {
    const Rect r = expanded.insetBy(-slack, -slack);
    // The top limit is at least one point above the screen's edge, so a pointer pushed against the
    // top within the panel's grown width still counts as inside.
    const double topLimit = std::max(r.maxY(), screenFrame.maxY() + 1);
    return mouse.x < r.minX() || mouse.x > r.maxX() || mouse.y < r.minY() || mouse.y > topLimit;
}

}  // namespace kelo::IslandGeometry
