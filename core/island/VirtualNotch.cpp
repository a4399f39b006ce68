/*
 * Places the island at a screen's top edge. height() takes the safe-area inset or else the
 * menu-bar strip. rect() centres a box of that height on the top edge. effectiveRect() prefers the
 * gap between the two auxiliary top areas and falls back to rect(). isUsable() vets any computed
 * frame against the screen.
 */
#include "core/island/VirtualNotch.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::VirtualNotch {

double height(const ScreenMetrics& screen) {
    double h = 24;
    if (screen.safeAreaTop > 0) {
        h = screen.safeAreaTop;
    } else {
        // The menu-bar strip is the frame's top minus the visible frame's top, e.g. 982 − 958 =
        // 24; a strip of 0 or over 60 keeps the default 24.
        const double m = screen.frame.maxY() - screen.visibleFrame.maxY();
        if (m > 0 && m <= 60) h = m;
    }
    // A safe area of 37 gives 32, and one of 10 gives 24.
    return std::clamp(h, minHeight, maxHeight);
}

Rect rect(const ScreenMetrics& screen) {
    const double h = height(screen);
    // Leaves 8 points clear on each side of a narrow screen, but is never under 1 point wide.
    const double w = std::min(width, std::max(1.0, screen.frame.width() - 16));
    return {screen.frame.midX() - w / 2, screen.frame.maxY() - h, w, h};
}

Rect effectiveRect(const ScreenMetrics& screen) {
    if (screen.safeAreaTop > 0 && screen.auxTopLeft && screen.auxTopRight) {
        // The housing lies between the two areas, e.g. 852 − 660 = 192 wide; overlapping areas
        // give 0 or less and fall back to rect().
        const double gap = screen.auxTopRight->minX() - screen.auxTopLeft->maxX();
        if (gap > 0) {
            const Rect candidate{screen.auxTopLeft->maxX(), screen.frame.maxY() - screen.safeAreaTop, gap,
                                 screen.safeAreaTop};
            if (candidate.width() > 0 && candidate.height() > 0) return candidate;
        }
    }
    return rect(screen);
}

bool isUsable(const Rect& r, const Rect& screenFrame) {
    // Written as a negation, so a NaN size fails too.
    if (!(r.width() >= 1 && r.height() >= 1)) return false;
    if (!std::isfinite(r.minX()) || !std::isfinite(r.minY())) return false;
    const Rect grown = screenFrame.insetBy(-1, -1);
    if (grown.isNull()) return false;
    return r.minX() >= grown.minX() && r.maxX() <= grown.maxX() && r.minY() >= grown.minY() && r.maxY() <= grown.maxY();
}

}  // namespace kelo::VirtualNotch
