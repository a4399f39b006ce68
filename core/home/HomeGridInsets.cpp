/*
 * Computes the home grid's margins inside a panel and the height left for it. A notch outline's
 * ear width is added to the 12-point side margin through earWidth, which both panelInsets and
 * effective use.
 */
#include "core/home/HomeGridInsets.hpp"

#include <cmath>

namespace kelo::HomeGridInsets {

bool hasEars(ShellStyle style) {
    return style == ShellStyle::notch;
}

double earWidth(const NotchRadii& radii, bool hasEars) {
    return hasEars && std::isfinite(radii.top) && radii.top >= 0 ? radii.top : 0;
}

NotchInsets panelInsets(const NotchRadii& radii, double topInset, bool hasEars) {
    const double side = earWidth(radii, hasEars) + uniform;
    // Not a number counts as negative.
    return {topInset > 0 ? topInset : 0, side, uniform, side};
}

NotchInsets effective(const NotchRadii& radii, bool hasEars) {
    const double ear = earWidth(radii, hasEars);
    const double side = ear > 0 ? (ear + uniform) - ear : uniform;
    return {uniform, side, uniform, side};
}

double gridHeight(double panelHeight, double topInset, double tabBarHeight) {
    // For example, 380 − 32 − 34 − 8 − 4 − 12 = 290. A NaN result fails the comparison and gives
    // 0.
    const double left = panelHeight - topInset - tabBarHeight - shellTopGap - tabTopPadding - uniform;
    return left > 0 ? left : 0;
}

}  // namespace kelo::HomeGridInsets
