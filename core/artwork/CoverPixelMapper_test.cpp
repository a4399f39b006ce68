/*
 * Checks the point-to-pixel rounding and clamping, the cap at a smaller source side, the
 * downsample rule and the corner radius ratio.
 */
#include "core/artwork/CoverPixelMapper.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

TEST(CoverPixelMapperTest, TargetSide) {
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(18, 2), 36);
    // Scale 0.5 is raised to 1 and 8 is lowered to 4, so 18 points give 18 and 72.
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(18, 0.5), 18);
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(18, 8), 72);
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(0.2, 1), 1);
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(17.5, 1), 18);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN points count as 1, giving 1 × 2 = 2; a NaN scale counts as 1.
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(nan, 2), 2);
    EXPECT_EQ(CoverPixelMapper::targetPixelSide(18, nan), 18);
    EXPECT_GT(CoverPixelMapper::targetPixelSide(std::numeric_limits<double>::infinity(), 2), 0);
    EXPECT_GT(CoverPixelMapper::targetPixelSide(1e300, 4), 0);
}

TEST(CoverPixelMapperTest, NeverScalesUp) {
    EXPECT_EQ(CoverPixelMapper::pixelSide(18, 2, 30, 40), 30);
    // A zero source side skips the cap, so the target 36 stands; a 600 × 400 source is larger than
    // 36 and also leaves it.
    EXPECT_EQ(CoverPixelMapper::pixelSide(18, 2, 0, 40), 36);
    EXPECT_EQ(CoverPixelMapper::pixelSide(18, 2, 600, 400), 36);
    EXPECT_TRUE(CoverPixelMapper::shouldDownsample(400, 36));
    EXPECT_FALSE(CoverPixelMapper::shouldDownsample(36, 36));
    // 18 × 0.22 = 3.96; a negative side is raised to 0 first.
    EXPECT_DOUBLE_EQ(CoverPixelMapper::cornerRadius(18), 3.96);
    EXPECT_DOUBLE_EQ(CoverPixelMapper::cornerRadius(-4), 0);
}

}  // namespace
}  // namespace kelo
