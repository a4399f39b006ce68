/*
 * Computes the side insets of the dense panel: the outline's top radius, or 0 when negative, plus
 * the fixed sideInset.
 */
#include "core/shell/DensePanelMetrics.hpp"

#include <algorithm>

namespace kelo::DensePanelMetrics {

namespace {

double side(const NotchRadii& radii) {
    // For example, a top radius of 10 gives 17, and a radius of −4 gives 7.
    return (radii.top >= 0 ? radii.top : 0) + sideInset;
}

}  // namespace

double contentSide(const NotchRadii& radii) {
    return side(radii);
}

TabStripInsets tabStripInsets(const NotchRadii& radii, double capsuleInset) {
    const double s = side(radii);
    // With s=17, a capsule inset of 5 gives a leading inset of 12, and 20 clamps to 0. A negative
    // capsule inset leaves the leading inset at s.
    const double leading = capsuleInset >= 0 ? std::max(s - capsuleInset, 0.0) : s;
    return {leading, s};
}

}  // namespace kelo::DensePanelMetrics
