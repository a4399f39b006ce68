/*
 * Checks when the panel and pill layers show the tint, that each layer reads only its own switch,
 * and the opacities and mixes of the gradient stops.
 */
#include "core/artwork/CoverTintLayers.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Equals what CoverTint::clamp gives for pure red.
const CoverRGB tint{0.85, 0.17, 0.17};

// Inputs with a tint and the primary source playing; both switches keep their default, on.
CoverTintInputs playing() {
    CoverTintInputs inputs;
    inputs.tint = tint;
    inputs.primaryPlaying = true;
    return inputs;
}

TEST(CoverTintLayersTest, ThePanelLayerShowsTheTintOnlyOnTheMusicTabWhenActive) {
    using S = SurfaceStylePreference;
    // Automatic and material surfaces both pass; only solid is excluded.
    EXPECT_EQ(CoverTintLayers::panelColor(playing(), true, S::automatic, false), tint);
    EXPECT_EQ(CoverTintLayers::panelColor(playing(), true, S::material, false), tint);
    // Another tab, the solid surface, reduced transparency, the switch off or no tint: nothing.
    EXPECT_EQ(CoverTintLayers::panelColor(playing(), false, S::automatic, false), std::nullopt);
    EXPECT_EQ(CoverTintLayers::panelColor(playing(), true, S::solid, false), std::nullopt);
    EXPECT_EQ(CoverTintLayers::panelColor(playing(), true, S::automatic, true), std::nullopt);
    CoverTintInputs off = playing();
    off.panelEnabled = false;
    EXPECT_EQ(CoverTintLayers::panelColor(off, true, S::automatic, false), std::nullopt);
    CoverTintInputs none = playing();
    none.tint.reset();
    EXPECT_EQ(CoverTintLayers::panelColor(none, true, S::automatic, false), std::nullopt);
    // The panel keeps its tint when the primary source stops playing.
    CoverTintInputs paused = playing();
    paused.primaryPlaying = false;
    EXPECT_EQ(CoverTintLayers::panelColor(paused, true, S::automatic, false), tint);
}

TEST(CoverTintLayersTest, ThePillLayerShowsTheTintOnlyWhileThePrimarySourcePlays) {
    using S = SurfaceStylePreference;
    // With the default switches on, a playing primary source shows the tint on the pill.
    EXPECT_EQ(CoverTintLayers::pillColor(playing(), S::automatic, false), tint);
    CoverTintInputs paused = playing();
    paused.primaryPlaying = false;
    // Pausing drops the pill's tint, unlike the panel's.
    EXPECT_EQ(CoverTintLayers::pillColor(paused, S::automatic, false), std::nullopt);
    CoverTintInputs off = playing();
    off.pillEnabled = false;
    EXPECT_EQ(CoverTintLayers::pillColor(off, S::automatic, false), std::nullopt);
    // The panel switch does not affect the pill.
    CoverTintInputs panelOff = playing();
    panelOff.panelEnabled = false;
    EXPECT_EQ(CoverTintLayers::pillColor(panelOff, S::material, false), tint);
    EXPECT_EQ(CoverTintLayers::pillColor(playing(), S::solid, false), std::nullopt);
    EXPECT_EQ(CoverTintLayers::pillColor(playing(), S::automatic, true), std::nullopt);
}

TEST(CoverTintLayersTest, GradientStopsFollowTheTint) {
    EXPECT_EQ(CoverTintLayers::panelTop(tint), (CoverTintLayers::Stop{tint, 0.24}));
    EXPECT_EQ(CoverTintLayers::panelBottom(tint), (CoverTintLayers::Stop{tint, 0.15}));
    const CoverTintLayers::Stop top = CoverTintLayers::pillTop(tint);
    // The pill top mixes black 0.07 toward the tint, so red becomes 0.85 × 0.07 = 0.0595, fully
    // opaque.
    EXPECT_NEAR(top.color.red, 0.85 * 0.07, 1e-12);
    EXPECT_EQ(top.opacity, 1);
    // The pill bottom mixes 0.32, so green becomes 0.17 × 0.32 = 0.0544.
    EXPECT_NEAR(CoverTintLayers::pillBottom(tint).color.green, 0.17 * 0.32, 1e-12);
    // The glow peaks only at the middle index.
    EXPECT_EQ(CoverTintLayers::pillGlow(tint, 0).opacity, 0);
    EXPECT_EQ(CoverTintLayers::pillGlow(tint, 1).opacity, 0.5);
    EXPECT_EQ(CoverTintLayers::pillGlow(tint, 2).opacity, 0);
}

}  // namespace
}  // namespace kelo
