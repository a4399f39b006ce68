/*
 * Chooses the colour each tint layer shows and turns a tint into gradient stops. The panel depends
 * on the Music tab and the pill on the primary source playing. Each then also has to pass
 * CoverTint::isActive with its own switch.
 */
#include "core/artwork/CoverTintLayers.hpp"

namespace kelo::CoverTintLayers {

std::optional<CoverRGB> panelColor(const CoverTintInputs& inputs, bool musicTabSelected, SurfaceStylePreference surface,
                                   bool reduceTransparency) {
    if (!musicTabSelected) return std::nullopt;
    if (!CoverTint::isActive(inputs.panelEnabled, inputs.tint.has_value(), surface, reduceTransparency)) {
        return std::nullopt;
    }
    // The panel never looks at primaryPlaying, so a paused source keeps its tint.
    return inputs.tint;
}

std::optional<CoverRGB> pillColor(const CoverTintInputs& inputs, SurfaceStylePreference surface,
                                  bool reduceTransparency) {
    // Without primary playback the colour is dropped before isActive, which then sees no colour.
    const std::optional<CoverRGB> color = inputs.primaryPlaying ? inputs.tint : std::nullopt;
    if (!CoverTint::isActive(inputs.pillEnabled, color.has_value(), surface, reduceTransparency)) {
        return std::nullopt;
    }
    return color;
}

Stop panelTop(const CoverRGB& tint) {
    return {tint, CoverTint::panelTopOpacity};
}

Stop panelBottom(const CoverRGB& tint) {
    return {tint, CoverTint::panelBottomOpacity};
}

Stop pillTop(const CoverRGB& tint) {
    return {CoverTint::pillGradient(tint).top, 1};
}

Stop pillBottom(const CoverRGB& tint) {
    return {CoverTint::pillGradient(tint).bottom, 1};
}

Stop pillGlow(const CoverRGB& tint, int index) {
    // Only index 1 gets the glow opacity; every other index gives 0.
    return {tint, index == 1 ? CoverTint::pillBottomGlowOpacity : 0};
}

}  // namespace kelo::CoverTintLayers
