/*
 * Derives notch and menu-bar facts from one screen's metrics; notchRect and menuBarHeight both
 * rest on hasNotch or safeAreaTop.
 */
#include "core/shell/ScreenMetrics.hpp"

namespace kelo {

bool ScreenMetrics::hasNotch() const {
    return safeAreaTop > 0 && auxTopLeft.has_value() && auxTopRight.has_value();
}

std::optional<Rect> ScreenMetrics::notchRect() const {
    if (!hasNotch()) return std::nullopt;
    const double gap = auxTopRight->minX() - auxTopLeft->maxX();
    // Touching or overlapping areas, e.g. left maxX 760 and right minX 760, give no housing
    // rectangle.
    if (!(gap > 0)) return std::nullopt;
    return Rect{auxTopLeft->maxX(), frame.maxY() - safeAreaTop, gap, safeAreaTop};
}

double ScreenMetrics::menuBarHeight(double fallback) const {
    if (safeAreaTop > 0) return safeAreaTop;
    const double h = frame.maxY() - visibleFrame.maxY();
    if (h > 0 && h <= 60) return h;
    return fallback;
}

}  // namespace kelo
