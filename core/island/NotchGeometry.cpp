/*
 * Computes the notch outline: radii by shell style and state, radii clamped to fit a size, the
 * outline's key points, the window that leaves room for the ears, and the content insets.
 * keyPoints calls clamped itself, so callers can pass raw radii. Lengths are sanitised by two
 * helpers that differ only in how they treat +infinity.
 */
#include "core/island/NotchGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::NotchGeometry {

namespace {

// Infinity and NaN both become 0 here, unlike clampedNonNegative below.
double nonNegativeFinite(double value) {
    return std::isfinite(value) && value >= 0 ? value : 0;
}
// NaN and negative lengths become 0; +infinity stays.
double clampedNonNegative(double value) {
    return value >= 0 ? value : 0;
}

}  // namespace

NotchRadii radii(ShellStyle style, bool expanded) {
    // Pill shells use smaller radii than notch shells, and each shell's radii grow when expanded.
    if (style == ShellStyle::pill) return expanded ? NotchRadii{10, 22} : NotchRadii{4, 10};
    return expanded ? NotchRadii{19, 24} : NotchRadii{6, 14};
}

NotchRadii clamped(Size size, double top, double bottom) {
    double t = nonNegativeFinite(top);
    double b = nonNegativeFinite(bottom);
    // A NaN dimension fails both comparisons and counts as invalid, giving limit 0.
    const bool validSize = size.width >= 0 && size.height >= 0;
    // Both radii share one budget, the smaller of half the width and the full height; 60 × 30
    // gives 30.
    const double limit = validSize ? std::min(size.width / 2, size.height) : 0;
    const double sum = t + b;
    // Both radii shrink by the same factor, so their ratio holds: 19 and 24 in a 60 × 30 size
    // scale by 30/43 and sum to exactly 30. A zero sum skips the division.
    if (sum > 0 && limit < sum) {
        const double scale = limit / sum;
        t *= scale;
        b *= scale;
    }
    return {t, b};
}

NotchKeyPoints keyPoints(Size size, double top, double bottom) {
    // Negative or NaN sizes become 0, and clamped gives limit 0 for them, so the points collapse
    // to the origin.
    const double w = clampedNonNegative(size.width);
    const double h = clampedNonNegative(size.height);
    const NotchRadii r = clamped(size, top, bottom);
    const double t = r.top;
    const double b = r.bottom;
    // For 200 × 32 with radii 6 and 14, the sides run at x 6 and 194 and end at y 18, and the
    // bottom edge spans x 20 to 180.
    return {
        .start = {0, 0},
        .leftEarEnd = {t, t},
        .leftEarControl = {t, 0},
        .leftBodyBottom = {t, h - b},
        .bottomLeftEnd = {t + b, h},
        .bottomLeftControl = {t, h},
        .bottomRightStart = {w - t - b, h},
        .rightBodyBottom = {w - t, h - b},
        .bottomRightControl = {w - t, h},
        .rightBodyTop = {w - t, t},
        .rightEarEnd = {w, 0},
        .rightEarControl = {w - t, 0},
    };
}

Rect windowFrame(const Rect& body, double topRadius, const Rect& within) {
    const double r = nonNegativeFinite(topRadius);
    // Adds one ear radius on each side but never exceeds the container's width. A radius that is
    // negative, NaN or infinite adds nothing.
    const double width = std::min(within.width(), body.width() + 2 * r);
    // Starts one radius left of the body, then shifts to stay inside within: a body at x 3 with
    // radius 6 ends up at 0.
    const double x = std::max(within.minX(), std::min(within.maxX() - width, body.minX() - r));
    return {x, body.minY(), width, body.height()};
}

NotchInsets contentInsets(const NotchRadii& radii, double topInset) {
    // The sides clear the ear radius plus the padding; a negative radius leaves just the padding.
    const double side = radii.top >= 0 ? radii.top + contentPadding : contentPadding;
    // The bottom keeps three quarters of the corner radius but no less than 12: 24 gives 18, and
    // 14 gives 10.5, raised to 12.
    const double bottom = radii.bottom >= 0 ? std::max(0.75 * radii.bottom, contentPadding) : contentPadding;
    // A negative or NaN top inset becomes 0 through std::max.
    return {std::max(0.0, topInset), side, bottom, side};
}

NotchInsets denseContentInsets(const NotchRadii& radii, double topInset) {
    const double side = radii.top >= 0 ? radii.top + denseSidePadding : denseSidePadding;
    // The dense bottom is a fixed 8 whatever the corner radius.
    return {std::max(0.0, topInset), side, denseBottomPadding, side};
}

}  // namespace kelo::NotchGeometry
