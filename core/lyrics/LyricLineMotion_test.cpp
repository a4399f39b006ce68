/*
 * Checks the lyric-line motion rules. A normal line enters at scale 0.96 over 0.28 s on an
 * ease-in-out curve. Reduced motion uses 0.08 s, an ease-out curve and a fixed scale of 1.
 */
#include "core/lyrics/LyricLineMotion.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

TEST(LyricLineMotionTest, TimingAndScaleWithAndWithoutReduceMotion) {
    EXPECT_EQ(LyricLineMotion::durationFor(false), 0.28);
    EXPECT_EQ(LyricLineMotion::durationFor(true), 0.08);
    EXPECT_EQ(LyricLineMotion::scale(false), 0.96);
    EXPECT_EQ(LyricLineMotion::scale(true), 1.0);

    const MotionCurve normal = LyricLineMotion::curve(false);
    EXPECT_EQ(normal.kind, MotionCurve::Kind::easeInOut);
    EXPECT_EQ(normal.duration, 0.28);
    const MotionCurve reduced = LyricLineMotion::curve(true);
    EXPECT_EQ(reduced.kind, MotionCurve::Kind::easeOut);
    EXPECT_EQ(reduced.duration, 0.08);
}

TEST(LyricLineMotionTest, AnEnteringLineGrowsFrom096) {
    EXPECT_DOUBLE_EQ(LyricLineMotion::scaleAt(0, false), 0.96);
    // Progress 0.5 lands halfway between 0.96 and 1, progress past 1 is held at 1, and NaN falls
    // back to the starting scale.
    EXPECT_DOUBLE_EQ(LyricLineMotion::scaleAt(0.5, false), 0.98);
    EXPECT_DOUBLE_EQ(LyricLineMotion::scaleAt(1, false), 1);
    EXPECT_DOUBLE_EQ(LyricLineMotion::scaleAt(2, false), 1);
    EXPECT_DOUBLE_EQ(LyricLineMotion::scaleAt(std::numeric_limits<double>::quiet_NaN(), false), 0.96);
    for (double p : {0.0, 0.3, 1.0}) EXPECT_EQ(LyricLineMotion::scaleAt(p, true), 1);
}

}  // namespace
}  // namespace kelo
