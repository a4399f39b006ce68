/*
 * Checks the palette and backdrop for no cover, a light grey cover and a red cover, then the
 * whole-step scrim values, the secondary-text fallback and non-finite input, tracing the mixes the
 * code makes.
 */
#include "core/artwork/HomePlayerPalette.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

void expectNearRGB(const CoverRGB& actual, const CoverRGB& expected, double tolerance = 1e-9) {
    EXPECT_NEAR(actual.red, expected.red, tolerance);
    EXPECT_NEAR(actual.green, expected.green, tolerance);
    EXPECT_NEAR(actual.blue, expected.blue, tolerance);
}

TEST(HomePlayerPaletteTest, WithoutACoverThePaletteAndBackdropAreNeutral) {
    const HomePlayerPalette palette = HomePlayerPalette::make(std::nullopt);
    expectNearRGB(palette.top, {0.2, 0.2, 0.22});
    expectNearRGB(palette.bottom, {0.13, 0.13, 0.15});
    EXPECT_EQ(palette.text, CoverRGB::white);
    // First secondary try: white mixed 0.35 toward (0.2, 0.2, 0.22) gives 1 − 0.8 × 0.35 = 0.72
    // and 1 − 0.78 × 0.35 = 0.727, which already reads at 4.5:1.
    expectNearRGB(palette.secondaryText, {0.72, 0.72, 0.727});
    EXPECT_EQ(palette.accent, CoverRGB::white);
    EXPECT_TRUE(palette.isNeutral);

    const HomePlayerBackdrop backdrop = HomePlayerBackdrop::make(std::nullopt);
    EXPECT_EQ(backdrop.scrimOpacity, 0);
    expectNearRGB(backdrop.effectiveBase, {0.2, 0.2, 0.22});
    EXPECT_EQ(backdrop.text, CoverRGB::white);
    expectNearRGB(backdrop.secondaryText, {0.72, 0.72, 0.727});
    EXPECT_EQ(backdrop.accent, CoverRGB::white);
    EXPECT_TRUE(backdrop.isNeutral);
}

TEST(HomePlayerPaletteTest, AGreyCoverHasItsTopDarkenedForWhiteAndAScrimOf054) {
    const CoverRGB grey{0.7, 0.7, 0.7};
    const HomePlayerPalette palette = HomePlayerPalette::make(grey);
    // The top base 0.49 is too light for 7.2:1 and is darkened just enough.
    EXPECT_NEAR(palette.top.red, 0.342, 0.001);
    EXPECT_GE(HomePlayerPalette::contrast(CoverRGB::white, palette.top), HomePlayerPalette::whiteTextRatio);
    // Mixing just 0.01 back toward white drops below 7.2:1, showing the darkening stops at the
    // boundary instead of overshooting it.
    EXPECT_LT(HomePlayerPalette::contrast(CoverRGB::white, palette.top.mixed(CoverRGB::white, 0.01)),
              HomePlayerPalette::whiteTextRatio);
    // 0.7 × (1 − 0.62) = 0.266: the bottom base already passes 7.2:1 and is left as it is.
    expectNearRGB(palette.bottom, {0.266, 0.266, 0.266});
    EXPECT_FALSE(palette.isNeutral);
    // The lighter stop is the top: the secondary text and accent read over it.
    EXPECT_GE(HomePlayerPalette::contrast(palette.secondaryText, palette.top), HomePlayerPalette::minimumTextContrast);
    EXPECT_GE(HomePlayerPalette::contrast(palette.accent, palette.top), HomePlayerPalette::minimumUIContrast);

    const HomePlayerBackdrop backdrop = HomePlayerBackdrop::make(grey);
    EXPECT_DOUBLE_EQ(backdrop.scrimOpacity, 0.54);
    EXPECT_FALSE(backdrop.isNeutral);
    EXPECT_GE(HomePlayerPalette::contrast(CoverRGB::white, backdrop.effectiveBase), HomePlayerBackdrop::targetContrast);
}

TEST(HomePlayerPaletteTest, ARedCoverKeepsItsStopsAndGetsALightenedAccent) {
    const CoverRGB red{0.85, 0.17, 0.17};
    const HomePlayerPalette palette = HomePlayerPalette::make(red);
    expectNearRGB(palette.top, red.mixed(HomePlayerPalette::black, 0.3));
    expectNearRGB(palette.bottom, red.mixed(HomePlayerPalette::black, 0.62));
    // The accent is the cover mixed 0.4 (step 8) toward white: 0.85 + 0.15 × 0.4 = 0.91 and 0.17 +
    // 0.83 × 0.4 = 0.502.
    expectNearRGB(palette.accent, {0.91, 0.502, 0.502});

    const HomePlayerBackdrop backdrop = HomePlayerBackdrop::make(red);
    // White already reaches 7.5:1 at the minimum scrim, so the effective base equals the palette's
    // top stop, and the accent found over it is the same.
    EXPECT_DOUBLE_EQ(backdrop.scrimOpacity, 0.3);
    expectNearRGB(backdrop.accent, {0.91, 0.502, 0.502});
    expectNearRGB(backdrop.effectiveBase, red.mixed(HomePlayerPalette::black, 0.3));
}

TEST(HomePlayerPaletteTest, ScrimsAreCountedInWholeStepsFromThirtyPercent) {
    struct Case {
        CoverRGB cover;
        double scrim;
    };
    // White needs the most (0.68); black the least. A sum of 0.02 steps would
    // land at 0.6799999… or 0.5400000…1; the integer count gives the values exactly.
    for (const Case& c :
         {Case{CoverRGB::white, 0.3 + 19 * 0.02}, Case{{0, 0, 0}, 0.3}, Case{{0.7, 0.7, 0.7}, 0.3 + 12 * 0.02}}) {
        // EXPECT_EQ on doubles holds because the expected values use the same integer-times-step
        // arithmetic as scrim().
        EXPECT_EQ(HomePlayerBackdrop::scrim(c.cover), c.scrim);
    }
}

TEST(HomePlayerPaletteTest, SecondaryTextFallsBackToWhiteOverAMidGrey) {
    // Over a mid grey no mix of white reaches 4.5:1 before the amount reaches 0.
    const CoverRGB mid{0.45, 0.45, 0.45};
    EXPECT_EQ(HomePlayerBackdrop::secondary(mid), CoverRGB::white);
    // Over black the first try already reads.
    expectNearRGB(HomePlayerBackdrop::secondary({0, 0, 0}), {0.65, 0.65, 0.65});
}

TEST(HomePlayerPaletteTest, NonFiniteChannelsCountAsZero) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const HomePlayerPalette palette = HomePlayerPalette::make(CoverRGB{nan, inf, -inf});
    // The test expects NaN and −∞ channels to read as 0 and +∞ as 1, so this palette matches one
    // made from pure green.
    EXPECT_EQ(palette, HomePlayerPalette::make(CoverRGB{0, 1, 0}));
    // A NaN ratio returns the colour untouched instead of running the bisection.
    EXPECT_EQ(HomePlayerPalette::darkenedForWhite(CoverRGB::white, nan), CoverRGB::white);
}

}  // namespace
}  // namespace kelo
