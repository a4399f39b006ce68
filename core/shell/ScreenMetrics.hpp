#pragma once

#include "core/support/Geometry.hpp"

#include <optional>

namespace kelo {

// The facts of one screen that the panel geometry needs, in the y-up screen space.
struct ScreenMetrics {
    Rect frame;
    // The screen less the menu bar and the dock (on Linux: less the desktop's panels).
    Rect visibleFrame;
    // Greater than 0 only on a screen with a camera housing; never on Linux.
    double safeAreaTop = 0;
    // The menu-bar areas left and right of the housing.
    std::optional<Rect> auxTopLeft;
    std::optional<Rect> auxTopRight;
    std::optional<double> statusBarThickness;

    // A camera housing: a top inset and both areas beside it.
    bool hasNotch() const;
    // The housing between the two areas, when they leave a gap.
    std::optional<Rect> notchRect() const;
    // The inset when there is one, else the strip above the visible frame when
    // it is a plausible menu bar (0 < h <= 60), else the fallback.
    double menuBarHeight(double fallback) const;

    bool operator==(const ScreenMetrics&) const = default;
};

}  // namespace kelo
