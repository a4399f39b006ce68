/*
 * Pure rectangle arithmetic for snapping, with no stored state. frame maps a layout onto a visible
 * frame, and anchor places the drop target at a screen's top centre using the tray's constants.
 * easeOut and interpolate drive the snap animation, and the flips convert between the y-up and
 * y-down spaces.
 */
#include "core/split/KeloSplitGeometry.hpp"

#include "core/split/KeloSplitTray.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::KeloSplitGeometry {

Rect frame(KeloSplitLayout layout, const Rect& visibleFrame) {
    // Standardising first lets a frame given with a negative width or height behave like its
    // positive twin.
    const Rect v = visibleFrame.standardized();
    const double w = v.width();
    const double h = v.height();
    switch (layout) {
        case KeloSplitLayout::leftHalf:
            return {v.minX(), v.minY(), std::floor(w * 0.5), h};
        case KeloSplitLayout::rightHalf: {
            const double half = std::floor(w * 0.5);
            // The right half is measured back from maxX, so for width 1441 it starts at 1441 − 720
            // = 721 and leaves the column at 720 empty.
            return {v.maxX() - half, v.minY(), half, h};
        }
        case KeloSplitLayout::maximize:
            return v;
        case KeloSplitLayout::centered: {
            // The minimums give way to a visible frame smaller than they are.
            const double width = std::min(std::max(std::round(w * centeredWidthFraction), centeredMinWidth), w);
            const double height = std::min(std::max(std::round(h * centeredHeightFraction), centeredMinHeight), h);
            return {std::round(v.midX() - width * 0.5), std::round(v.midY() - height * 0.5), width, height};
        }
    }
    return v;
}

Rect anchor(const Rect& screenFrame, double notchWidth, double topHeight) {
    // Both tests are written so that NaN fails them: a NaN width falls back to 200 and a NaN
    // height to 24.
    const double width = notchWidth > 0 ? notchWidth : KeloSplitTray::pillAnchorWidth;
    const double height = topHeight > KeloSplitTray::minAnchorHeight ? topHeight : KeloSplitTray::minAnchorHeight;
    return {screenFrame.midX() - width * 0.5, screenFrame.maxY() - height, width, height};
}

double easeOut(double t) {
    // NaN fails t >= 0 and takes u = 1, giving 0.
    const double u = t >= 0 ? 1 - std::min(t, 1.0) : 1;
    return 1 - u * u * u;
}

Rect interpolate(const Rect& from, const Rect& to, double t) {
    const auto mix = [t](double a, double b) { return a + t * (b - a); };
    return {mix(from.minX(), to.minX()), mix(from.minY(), to.minY()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

Rect cocoaToAX(const Rect& rect, double primaryHeight) {
    return {rect.minX(), primaryHeight - rect.maxY(), rect.width(), rect.height()};
}

Rect axToCocoa(const Rect& rect, double primaryHeight) {
    return cocoaToAX(rect, primaryHeight);
}

Point cocoaPointToAX(Point point, double primaryHeight) {
    return {point.x, primaryHeight - point.y};
}

}  // namespace kelo::KeloSplitGeometry
