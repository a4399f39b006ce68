/*
 * Lays out the tray below the anchor. height adds the fixed row heights to the anchor's, and frame
 * hangs that height from the anchor's top. thumbnailFrames and hitTest both place the four cards
 * from the tray's top, less the anchor strip.
 */
#include "core/split/KeloSplitTray.hpp"

#include <cmath>

namespace kelo::KeloSplitTray {

double height(double anchorHeight) {
    return anchorHeight + topGap + thumbHeight + labelGap + labelHeight + bottomPadding;
}

Rect frame(const Rect& anchor) {
    const double h = height(anchor.height());
    return {std::round(anchor.midX() - width / 2), anchor.maxY() - h, width, h};
}

std::array<Rect, 4> thumbnailFrames(const Rect& tray, double anchorHeight) {
    std::array<Rect, 4> frames;
    // For a 24-high anchor and a tray topped at 982: 982 − 24 − 10 − 94 = 854.
    const double y = tray.maxY() - anchorHeight - topGap - thumbHeight;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i] = {tray.minX() + sidePadding + (thumbWidth + thumbSpacing) * static_cast<double>(i), y, thumbWidth,
                     thumbHeight};
    }
    return frames;
}

std::optional<KeloSplitLayout> hitTest(Point point, const Rect& tray, double anchorHeight) {
    const auto frames = thumbnailFrames(tray, anchorHeight);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The title under the card counts, and so does the slop around both.
        const Rect& f = frames[i];
        const double labelArea = labelGap + labelHeight;
        // The label area of 24 plus the slop of 10 reaches 34 below the card; the cards are 20
        // apart, so neighbouring areas touch, and the loop returns the first hit in layout order.
        const Rect hit{f.minX() - hitSlop, f.minY() - labelArea - hitSlop, f.width() + 2 * hitSlop,
                       f.height() + labelArea + 2 * hitSlop};
        if (hit.contains(point)) return allSplitLayouts[i];
    }
    return std::nullopt;
}

}  // namespace kelo::KeloSplitTray
