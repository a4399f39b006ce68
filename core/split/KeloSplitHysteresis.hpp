#pragma once

#include "core/support/Geometry.hpp"

namespace kelo {

// Whether a drag is inside the drop zone. Entering takes the small zone
// around the anchor; leaving takes leaving the larger zone around the tray,
// so the tray does not flicker at its edge.
struct KeloSplitHysteresis {
    static constexpr double enterSideMargin = 80;
    static constexpr double enterDepth = 60;
    static constexpr double exitSideMargin = 60;
    static constexpr double exitDepth = 70;

    bool isActive = false;

    // 80 beyond each side, 60 below the anchor and 40 above its top.
    static Rect enterZone(const Rect& anchor);
    // 60 beyond each side, 70 below the tray and 40 above its top.
    static Rect exitZone(const Rect& tray);

    // The new `isActive`.
    bool update(Point point, const Rect& anchor, const Rect& tray);
    void reset() { isActive = false; }

    bool operator==(const KeloSplitHysteresis&) const = default;
};

}  // namespace kelo
