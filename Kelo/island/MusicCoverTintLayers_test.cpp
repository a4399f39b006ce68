/*
 * Tests the tint layers. The first tint appears at once, and a new key cross-fades. The same key
 * starts no fade, and with Reduce Motion the switch is instant. Each layer shows no tint when it
 * is not active, and it follows changes to Reduce Transparency.
 */
#include "Kelo/island/MusicCoverTintLayers.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

const CoverRGB red{0.85, 0.17, 0.17};
const CoverRGB grey{0.7, 0.7, 0.7};

CoverTintInputs inputs(std::optional<CoverRGB> tint, bool playing = true) {
    CoverTintInputs in;
    in.tint = tint;
    in.primaryPlaying = playing;
    return in;
}

TEST(MusicCoverTintLayersTest, ANewKeyCrossFadesAndReduceMotionSwitchesAtOnce) {
    MusicCoverTintPanelLayer layer;
    layer.resize(200, 100);
    layer.show();
    layer.setInputs(inputs(red), SurfaceStylePreference::automatic, true);
    // The key is made of the colour's 0–255 channels: 0.85 × 255 = 216.75 → 217, and 0.17 × 255 =
    // 43.35 → 43.
    EXPECT_EQ(layer.key(), "217-43-43");
    EXPECT_EQ(layer.fadeProgress(), 1);  // the first colour appears with the layer

    layer.setInputs(inputs(grey), SurfaceStylePreference::automatic, true);
    EXPECT_EQ(layer.key(), "179-179-179");
    EXPECT_LT(layer.fadeProgress(), 0.1);
    EXPECT_TRUE(testing::processEventsUntil([&] { return layer.fadeProgress() > 0.2; }, 1000));
    EXPECT_LT(layer.fadeProgress(), 1);  // 0.6 s: still under way

    // The same colour again changes nothing; only a new key animates.
    ASSERT_TRUE(testing::processEventsUntil([&] { return layer.fadeProgress() >= 1; }, 2000));
    // Only the surface style changes; the tint key stays 179-179-179, so no fade starts.
    layer.setInputs(inputs(grey), SurfaceStylePreference::material, true);
    EXPECT_EQ(layer.fadeProgress(), 1);

    KeloEnvironment::setReduceMotion(&layer, true);
    layer.setInputs(inputs(red), SurfaceStylePreference::automatic, true);
    // With Reduce Motion, the new key is shown at full progress with no fade.
    EXPECT_EQ(layer.fadeProgress(), 1);
    EXPECT_EQ(layer.key(), "217-43-43");
}

TEST(MusicCoverTintLayersTest, LayersShowNothingUnlessActive) {
    MusicCoverTintPanelLayer panel;
    MusicCoverTintPillLayer pill;
    for (CoverTintLayer* layer : {static_cast<CoverTintLayer*>(&panel), static_cast<CoverTintLayer*>(&pill)}) {
        EXPECT_TRUE(layer->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(layer->focusPolicy(), Qt::NoFocus);
    }
    panel.setInputs(inputs(red), SurfaceStylePreference::automatic, false);  // another tab
    // This is the key for no tint, given here because another tab is selected.
    EXPECT_EQ(panel.key(), "sem-tinta");
    pill.setInputs(inputs(red, false), SurfaceStylePreference::automatic);  // paused
    EXPECT_EQ(pill.key(), "sem-tinta");
    pill.setInputs(inputs(red), SurfaceStylePreference::automatic);
    EXPECT_EQ(pill.shownTint(), red);

    // Reduce Transparency, read from the environment, takes the tint away when it changes.
    KeloEnvironment::setReduceTransparency(&pill, true);
    // The layer decides again in event() when the environment changes, and the tint returns once
    // the setting is turned off.
    EXPECT_EQ(pill.shownTint(), std::nullopt);
    KeloEnvironment::setReduceTransparency(&pill, false);
    EXPECT_EQ(pill.shownTint(), red);
}

}  // namespace
}  // namespace kelo
