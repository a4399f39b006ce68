/*
 * Computes the two drop zones from the anchor and the tray, and switches isActive between them.
 * Which zone is tested depends on the state left by the previous update.
 */
#include "core/split/KeloSplitHysteresis.hpp"

namespace kelo {

Rect KeloSplitHysteresis::enterZone(const Rect& anchor) {
    return {anchor.minX() - enterSideMargin, anchor.minY() - enterDepth, anchor.width() + 2 * enterSideMargin,
            anchor.height() + enterDepth + 40};
}

Rect KeloSplitHysteresis::exitZone(const Rect& tray) {
    return {tray.minX() - exitSideMargin, tray.minY() - exitDepth, tray.width() + 2 * exitSideMargin,
            tray.height() + exitDepth + 40};
}

bool KeloSplitHysteresis::update(Point point, const Rect& anchor, const Rect& tray) {
    isActive = isActive ? exitZone(tray).contains(point) : enterZone(anchor).contains(point);
    return isActive;
}

}  // namespace kelo
