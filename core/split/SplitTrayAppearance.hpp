#pragma once

#include "core/shell/ShellPreferences.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <optional>

namespace kelo {

// The look of the split tray on one screen, as the shell builds it, so the
// tray grows out of that screen's island.
struct SplitTrayAppearance {
    ShellStyle style = ShellStyle::notch;
    SurfaceStylePreference surface = SurfaceStylePreference::automatic;
    ClosedSurfacePreference closedSurface = ClosedSurfacePreference::solidBlack;
    // The user's panel background opacity, as stored.
    double opacity = 1.0;
    // The island's real frame on that screen (y-up), the drop anchor; none
    // when the screen shows no panel.
    std::optional<Rect> capsuleFrame;

    // Field by field: a NaN opacity never equals itself, so a value holding
    // one always counts as changed.
    bool operator==(const SplitTrayAppearance&) const = default;
};

}  // namespace kelo
