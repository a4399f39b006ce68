/*
 * Maps an opacity preference to what the panel shows: opaque when closed, otherwise clamped
 * between the style's floor and 1.
 */
#include "core/shell/PanelOpacity.hpp"

#include <algorithm>
#include <cmath>

namespace kelo::PanelOpacity {

double minimum(ShellStyle style) {
    return style == ShellStyle::pill ? pillMinimum : notchMinimum;
}

OpacityRange range(ShellStyle style) {
    return {minimum(style), maximum};
}

double effective(double preference, ShellStyle style, bool expanded) {
    if (!expanded || !std::isfinite(preference)) return maximum;
    return std::clamp(preference, minimum(style), maximum);
}

double solidTopBand(double notchHeight, double fade) {
    if (!std::isfinite(notchHeight) || notchHeight <= 0) return 0;
    // A notch height of 30 with a fade of 8 gives 38, while a negative fade adds nothing.
    return notchHeight + (fade > 0 ? fade : 0);
}

}  // namespace kelo::PanelOpacity
