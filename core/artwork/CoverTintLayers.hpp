#pragma once

#include "core/artwork/CoverRGB.hpp"
#include "core/artwork/CoverTint.hpp"
#include "core/shell/ShellPreferences.hpp"

#include <optional>

namespace kelo {

// What the music model publishes for the two tint layers: its cover tint,
// the two switches and whether the source list's primary source plays.
struct CoverTintInputs {
    std::optional<CoverRGB> tint;
    bool panelEnabled = CoverTint::panelDefaultEnabled;
    bool pillEnabled = CoverTint::pillDefaultEnabled;
    bool primaryPlaying = false;

    bool operator==(const CoverTintInputs&) const = default;
};

// Which colour each tint layer shows (nothing: the layer is empty) and how.
namespace CoverTintLayers {

// One colour at an opacity, for a gradient stop.
struct Stop {
    CoverRGB color;
    double opacity = 1;

    bool operator==(const Stop&) const = default;
};

// The panel layer shows the tint only on the Music tab, with its switch on,
// on a surface other than solid and without reduced transparency.
std::optional<CoverRGB> panelColor(const CoverTintInputs& inputs, bool musicTabSelected, SurfaceStylePreference surface,
                                   bool reduceTransparency);
// The pill layer shows the tint only while the primary source plays, with
// its switch on, on a surface other than solid and without reduced transparency.
std::optional<CoverRGB> pillColor(const CoverTintInputs& inputs, SurfaceStylePreference surface,
                                  bool reduceTransparency);

// Top to bottom: the tint at 0.24, then at 0.15.
Stop panelTop(const CoverRGB& tint);
Stop panelBottom(const CoverRGB& tint);
// Top to bottom, opaque: black mixed 0.07, then 0.32 toward the tint.
Stop pillTop(const CoverRGB& tint);
Stop pillBottom(const CoverRGB& tint);
// The pill's bottom glow line, leading to trailing: the tint at 0, 0.5, 0.
Stop pillGlow(const CoverRGB& tint, int index);

}  // namespace CoverTintLayers

}  // namespace kelo
