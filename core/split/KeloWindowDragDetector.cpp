/*
 * Tracks whether a window has actually moved during a drag, and decides whether a pointer is in a
 * window's grab zone. begin records the starting origin, update latches isDraggingWindow once the
 * origin has travelled minimumTravel, and end clears both.
 */
#include "core/split/KeloWindowDragDetector.hpp"

#include <cmath>

namespace kelo {

void KeloWindowDragDetector::begin(std::optional<Point> windowOrigin) {
    startOrigin = windowOrigin;
    isDraggingWindow = false;
}

bool KeloWindowDragDetector::update(std::optional<Point> windowOrigin) {
    if (isDraggingWindow) return true;
    if (!startOrigin || !windowOrigin) return false;
    // The comparison is negated so that a NaN distance counts as not far enough.
    if (!(std::hypot(windowOrigin->x - startOrigin->x, windowOrigin->y - startOrigin->y) >= minimumTravel)) {
        return false;
    }
    isDraggingWindow = true;
    return true;
}

void KeloWindowDragDetector::end() {
    startOrigin.reset();
    isDraggingWindow = false;
}

const std::set<std::string>& KeloSplitTitleBar::titleRoles() {
    static const std::set<std::string> roles{"AXWindow", "AXToolbar", "AXTitleBar", "AXStaticText"};
    return roles;
}

bool KeloSplitTitleBar::isGrabZone(const std::optional<std::string>& role, double pointY,
                                   std::optional<double> windowTopY) {
    // With no window top, any of the four title roles counts.
    if (!windowTopY) return role && titleRoles().count(*role) > 0;
    const double d = pointY - *windowTopY;
    if (d >= 0 && d <= grabDepth) return true;
    const bool barRole = role && (*role == "AXWindow" || *role == "AXToolbar" || *role == "AXTitleBar");
    return barRole && d >= 0 && d <= 2 * grabDepth;
}

}  // namespace kelo
