/*
 * Checks SurfaceStyleResolver case by case. It covers the open-panel rule across versions and
 * preferences, how the closed solid-black preference combines with the expanded state and Reduce
 * Transparency, and the opacity and scrim values. Each expectation calls the resolver directly,
 * with no shared state between tests.
 */
#include "core/shell/SurfaceStyleResolver.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

using R = SurfaceRendering;
using P = SurfaceStylePreference;
using C = ClosedSurfacePreference;

// Version 26 is the threshold for glass: 26 gives glass, 15 and 0 fall back to material, and
// explicit preferences ignore the version.
TEST(SurfaceStyleResolverTest, OpenPanelRule) {
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, false, 26), R::liquidGlass);
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, false, 15), R::material);
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, false, 0), R::material);  // this desktop
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::material, false, 26), R::material);
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::solid, false, 26), R::solid);
    for (auto p : {P::automatic, P::material, P::solid})
        EXPECT_EQ(SurfaceStyleResolver::resolve(p, true, 26), R::solid);
}

// Closed with solid black is solid for all three preferences. With matchPanel, the closed surface
// follows the open rule.
TEST(SurfaceStyleResolverTest, ClosedAndOpenSurface) {
    for (auto p : {P::automatic, P::material, P::solid}) {
        EXPECT_EQ(SurfaceStyleResolver::resolve(p, C::solidBlack, false, false, 26), R::solid);
    }
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, C::matchPanel, false, false, 26), R::liquidGlass);
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, C::matchPanel, false, false, 15), R::material);
    // The solid black preference has no effect once expanded, so automatic on version 26 still
    // gives glass.
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, C::solidBlack, true, false, 26), R::liquidGlass);
    // Reduce Transparency wins even for an expanded matchPanel surface.
    EXPECT_EQ(SurfaceStyleResolver::resolve(P::automatic, C::matchPanel, true, true, 26), R::solid);
}

// Opacity out of range or NaN reads as 1. Each rendering has a distinct open and closed scrim, and
// solid needs none.
TEST(SurfaceStyleResolverTest, OpacityAndScrims) {
    EXPECT_EQ(SurfaceStyleResolver::solidOpacity(1.4, false), 1);
    EXPECT_EQ(SurfaceStyleResolver::solidOpacity(std::nan(""), false), 1);
    EXPECT_EQ(SurfaceStyleResolver::solidOpacity(0.6, true), 1);
    EXPECT_EQ(SurfaceStyleResolver::solidOpacity(0.6, false), 0.6);
    EXPECT_EQ(SurfaceStyleResolver::legibilityScrim(R::material, true), 0.35);
    EXPECT_EQ(SurfaceStyleResolver::legibilityScrim(R::material, false), 0.5);
    EXPECT_EQ(SurfaceStyleResolver::legibilityScrim(R::liquidGlass, true), 0.3);
    EXPECT_EQ(SurfaceStyleResolver::legibilityScrim(R::liquidGlass, false), 0.45);
    EXPECT_EQ(SurfaceStyleResolver::legibilityScrim(R::solid, false), 0);
}

}  // namespace
}  // namespace kelo
