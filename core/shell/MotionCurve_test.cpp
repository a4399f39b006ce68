/*
 * Checks that timed curves start at 0 and end at 1, that a spring starts at 0 and rests near 1,
 * and that AnimatedValue reverses from where it is and then rests.
 */
#include "core/shell/MotionCurve.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(MotionCurveTest, TimedCurvesStartAndEndWhereTheyShould) {
    for (auto curve :
         {MotionCurve::linear(0.2), MotionCurve::easeIn(0.2), MotionCurve::easeOut(0.2), MotionCurve::easeInOut(0.2)}) {
        EXPECT_EQ(curve.progress(0), 0);
        EXPECT_EQ(curve.progress(0.2), 1);
        EXPECT_EQ(curve.progress(5), 1);
        EXPECT_DOUBLE_EQ(curve.settleTime(), 0.2);
    }
    // Ease-in is slow at first, ease-out fast at first.
    EXPECT_LT(MotionCurve::easeIn(1).progress(0.25), 0.25);
    EXPECT_GT(MotionCurve::easeOut(1).progress(0.25), 0.25);
    EXPECT_NEAR(MotionCurve::easeInOut(1).progress(0.5), 0.5, 1e-6);
    EXPECT_EQ(MotionCurve::none().progress(0), 1);
    // A zero duration makes any positive elapsed time complete.
    EXPECT_EQ(MotionCurve::easeOut(0).progress(0.01), 1);
}

TEST(MotionCurveTest, SpringSettles) {
    const auto spring = MotionCurve::spring(0.38, 0.95);
    EXPECT_EQ(spring.progress(0), 0);
    EXPECT_GT(spring.progress(0.2), 0.5);
    // The settle time targets 0.999, so progress there lies within 0.001 of 1, inside the 0.002
    // tolerance.
    EXPECT_NEAR(spring.progress(spring.settleTime()), 1, 0.002);
}

TEST(AnimatedValueTest, AnimatesFromWhereItIsAndRests) {
    AnimatedValue v(0);
    v.animateTo(10, 100, MotionCurve::linear(1));
    EXPECT_TRUE(v.isAnimating(100.5));
    EXPECT_DOUBLE_EQ(v.value(100.5), 5);
    // The reversal starts from 5. At 101, progress is 0.5, which gives 5 + (0 − 5) × 0.5 = 2.5.
    v.animateTo(0, 100.5, MotionCurve::linear(1));  // reversed half way
    EXPECT_DOUBLE_EQ(v.value(101), 2.5);
    // At 102, 1.5 s have passed against a 1 s settle time, so the value rests at the target 0.
    EXPECT_FALSE(v.isAnimating(102));
    EXPECT_EQ(v.value(102), 0);
    v.set(7);
    EXPECT_FALSE(v.isAnimating(102));
    EXPECT_EQ(v.value(0), 7);
}

}  // namespace
}  // namespace kelo
