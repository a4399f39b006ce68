/*
 * Builds the rectangle where the mouse counts as over a collapsed panel and tests points against
 * it. It also turns inside/outside samples into entry events and picks the screen that holds a
 * point.
 */
#include "core/shell/ActivationZone.hpp"

#include <algorithm>

namespace kelo {

// For panel {656, 950, 200, 32} on a 1512×982 screen: left 650, right 862, bottom 948, top 983,
// giving {650, 948, 212, 35}. Negative spans clamp to 0.
ActivationZone ActivationZone::make(const Rect& c, const Rect& s) {
    const double left = std::max(c.minX() - sideMargin, s.minX());
    const double right = std::min(c.maxX() + sideMargin, s.maxX());
    const double bottom = std::max(c.minY() - belowMargin, s.minY());
    const double top = s.maxY() + edgeSlop;
    return {Rect{left, bottom, std::max(0.0, right - left), std::max(0.0, top - bottom)}};
}

bool ActivationZone::contains(Point p) const {
    // The negated comparisons also reject NaN sizes.
    if (!(rect.width() > 0) || !(rect.height() > 0)) return false;
    return rect.containsIncludingEdges(p);
}

bool ZoneEntryTracker::update(bool nowInside) {
    const bool entered = nowInside && !inside;
    inside = nowInside;
    return entered;
}

namespace ScreenLocator {

// Both passes run in order, so a half-open match on any frame wins over an edge-only match on an
// earlier one.
std::optional<int> index(Point p, const std::vector<Rect>& frames) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].contains(p)) return static_cast<int>(i);
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].containsIncludingEdges(p)) return static_cast<int>(i);
    }
    return std::nullopt;
}

}  // namespace ScreenLocator

}  // namespace kelo
