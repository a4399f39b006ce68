/*
 * Computes the closed and open panel rectangles in y-up coordinates. The closed rectangle starts
 * from the screen's camera housing if it has an area, else from VirtualNotch, or for pills from a
 * centred strip under the top edge. Compact sides, clamped to 0…120, then widen it. The open
 * rectangle hangs from the top edge, centred on the notch or the screen. Its width and height are
 * limited by the screen and by the requested size, and heights are measured down to the visible
 * frame's bottom when that frame is plausible.
 */
#include "core/shell/PanelGeometry.hpp"

#include "core/island/VirtualNotch.hpp"
#include "core/support/NumericCast.hpp"

#include <algorithm>

namespace kelo::PanelGeometry {

namespace {

constexpr double kDefaultMenuBar = 24;

// The visible frame when it has an area and starts inside the frame; else the frame.
const Rect& measuredBase(const ScreenMetrics& screen) {
    const Rect& v = screen.visibleFrame;
    const Rect& f = screen.frame;
    // The bottom must lie in [frame bottom, frame top). A visible frame starting at y 982 on a
    // 982-tall frame fails this test, so the full frame is used.
    const bool plausible = v.width() > 0 && v.height() > 0 && f.minY() <= v.minY() && v.minY() < f.maxY();
    return plausible ? v : f;
}

double compactSide(double value) {
    // For example, −5 gives 0, 500 gives 120 and NaN gives 0.
    return clampedFinite(value, 0, maxCompactSide, 0);
}

}  // namespace

double pillHeight(const ScreenMetrics& screen, double preferred) {
    const double mb = screen.menuBarHeight(kDefaultMenuBar);
    // The smaller of menu bar and preferred height, kept within 22…32: a 25-point menu bar and a
    // preferred height of 18 give 18, raised to 22.
    return std::clamp(std::min(mb, preferred), 22.0, 32.0);
}

PanelFrames frames(ShellStyle style, const ScreenMetrics& screen, Size expandedSize, Size pillSize,
                   double compactLeading, double compactTrailing) {
    const double top = screen.frame.maxY();
    const double leading = compactSide(compactLeading);
    const double trailing = compactSide(compactTrailing);

    Rect base;
    double centre = 0;
    if (style == ShellStyle::notch) {
        const auto housing = screen.notchRect();
        // A housing is used only if it has a positive area; otherwise VirtualNotch places one.
        base = housing && housing->width() > 0 && housing->height() > 0 ? *housing : VirtualNotch::rect(screen);
        centre = base.midX();
    } else {
        const double h = pillHeight(screen, pillSize.height);
        // The pill is centred horizontally, and its top edge touches the screen's top.
        base = {screen.frame.midX() - pillSize.width / 2, top - h, pillSize.width, h};
        centre = screen.frame.midX();
    }

    // Leading extends left and trailing right: a housing at x 660, 192 wide, with 40 on each side
    // gives x 620 and width 272.
    const Rect collapsed{base.minX() - leading, base.minY(), base.width() + leading + trailing, base.height()};
    // The screen width less 16, at least 100, then capped by the request, so a request below 100
    // still wins.
    const double w = std::min(std::max(screen.frame.width() - 16, 100.0), expandedSize.width);
    const double h = std::min(std::max(maxExpandedHeight(screen, top, bottomMargin), 100.0), expandedSize.height);
    // Centred on the housing or virtual notch for notch style: centre 756 and width 520 give x
    // 496.
    const Rect expanded{centre - w / 2, top - h, w, h};
    return {collapsed, expanded};
}

double maxExpandedHeight(const ScreenMetrics& screen, double top, double margin) {
    const double result = top - measuredBase(screen).minY() - margin;
    // Never below 1. A NaN top fails the comparison and also gives 1.
    return result >= 1 ? result : 1;
}

double usableBottom(const ScreenMetrics& screen) {
    return measuredBase(screen).minY();
}

double contentTopInset(ShellStyle style, const ScreenMetrics& screen) {
    if (style == ShellStyle::pill) return 10;
    return screen.menuBarHeight(kDefaultMenuBar) + 4;
}

}  // namespace kelo::PanelGeometry
