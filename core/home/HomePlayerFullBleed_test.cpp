/*
 * Checks the gradient stops, the art height's handling of bad sizes, and the white-text contrast
 * across clamped and NaN inputs.
 */
#include "core/home/HomePlayerFullBleed.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelo {
namespace {

TEST(HomePlayerFullBleedTest, GradientStops) {
    using Stop = HomePlayerFullBleed::GradientStop;
    const auto& stops = HomePlayerFullBleed::stops;
    EXPECT_EQ(stops[0], (Stop{0.3, 0}));
    // 0.46 is computed as a midpoint, so only near-equality holds.
    EXPECT_DOUBLE_EQ(stops[1].location, 0.46);
    EXPECT_EQ(stops[1].opacity, 0.55);
    EXPECT_EQ(stops[2], (Stop{0.62, 1}));
    EXPECT_EQ(stops[3], (Stop{1, 1}));
}

TEST(HomePlayerFullBleedTest, ArtHeight) {
    // 200 × 0.62 = 124.
    EXPECT_DOUBLE_EQ(HomePlayerFullBleed::artHeight(200), 124);
    EXPECT_EQ(HomePlayerFullBleed::artHeight(0), 0);
    EXPECT_EQ(HomePlayerFullBleed::artHeight(-50), 0);
    // NaN fails the positive test and gives 0.
    EXPECT_EQ(HomePlayerFullBleed::artHeight(std::nan("")), 0);
    EXPECT_TRUE(HomePlayerFullBleed::usesFullBleed(true));
    EXPECT_FALSE(HomePlayerFullBleed::usesFullBleed(false));
}

TEST(HomePlayerFullBleedTest, WhiteTextContrast) {
    const double darkest = 1.05 / 0.0564;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // For example, luminance 1 at opacity 0.5 gives a background of 0.5 + 0.5 × 0.0064 = 0.5032.
    // NaN inputs both clamp to 0, which gives 21.
    const struct {
        double luminance;
        double opacity;
        double contrast;
    } cases[] = {
        {0.0, 1.0, darkest}, {1.0, 1.0, darkest},  // full darkening hides the art
        {0.5, 1.0, darkest}, {1.0, 0.0, 1.0},  // white art, no darkening
        {0.0, 0.0, 21.0},  // black art
        {1.0, 2.0, darkest},  // an opacity above 1 counts as 1
        {-1.0, 0.0, 21.0},  // a luminance below 0 counts as 0
        {2.0, 0.0, 1.0},     {1.0, -0.5, 1.0},    {1.0, 0.5, 1.05 / (0.5 + 0.0032 + 0.05)}, {nan, nan, 21.0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(HomePlayerFullBleed::whiteTextContrast(c.luminance, c.opacity), c.contrast, 1e-9)
            << c.luminance << " at " << c.opacity;
    }
    // Confirms the header's figure of about 18.6.
    EXPECT_NEAR(darkest, 18.617, 0.001);
}

}  // namespace
}  // namespace kelo
