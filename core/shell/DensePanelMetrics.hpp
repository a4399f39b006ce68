#pragma once

#include "core/island/NotchGeometry.hpp"

namespace kelo {

struct TabStripInsets {
    double leading = 0;
    double trailing = 0;
    bool operator==(const TabStripInsets&) const = default;
};

// Fixed spacings of the dense panel layout, and the side insets that keep
// content and the tab strip clear of the outline's ears.
namespace DensePanelMetrics {

inline constexpr double sideInset = 7;
inline constexpr double bottomInset = 8;
inline constexpr double topPadding = 4;
inline constexpr double stackSpacing = 6;
inline constexpr double columnSpacing = 8;
inline constexpr double surfaceCornerRadius = 8;
inline constexpr double cardCornerRadius = 10;
inline constexpr double listColumnWidth = 200;

double contentSide(const NotchRadii& radii);
// The leading side gives back the capsule's inset so the selected tab lines up with the content.
TabStripInsets tabStripInsets(const NotchRadii& radii, double capsuleInset);

}  // namespace DensePanelMetrics

}  // namespace kelo
