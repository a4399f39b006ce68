/*
 * Checks the derived delay constants, timeToReach's bisection and fraction clamps, spring progress
 * and overshoot, size progress, radius blending and the capsule radius. It also checks
 * PanelOpacity's per-style floors and solid top band.
 */
#include "core/shell/PanelMotionTiming.hpp"
#include "core/shell/PanelOpacity.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

namespace T = PanelMotionTiming;
constexpr double kInfiniteTime = std::numeric_limits<double>::infinity();
constexpr double kNaNTime = std::numeric_limits<double>::quiet_NaN();

TEST(PanelMotionTimingTest, DerivedDelays) {
    // 0.34 × 1.05 = 0.357.
    EXPECT_DOUBLE_EQ(T::closeWindowDelay, 0.357);
    EXPECT_DOUBLE_EQ(T::closeShrinkEnd, 0.357);
    // 0.36 × 1.05 = 0.378.
    EXPECT_DOUBLE_EQ(T::resizeWindowDelay, 0.378);
    EXPECT_DOUBLE_EQ(T::contentExitEnd, 0.1);
    EXPECT_DOUBLE_EQ(T::contentUnmountDelay, 0.13);
    // 0.38 × 1.05 = 0.399 without reduced motion.
    EXPECT_DOUBLE_EQ(T::windowSettleDelay(0.38, false), 0.399);
    EXPECT_DOUBLE_EQ(T::windowSettleDelay(0.38, true), 0.14);
    // 0.34 × 0.55 × 1.05 = 0.19635.
    EXPECT_DOUBLE_EQ(T::compactEnterDelay(false), 0.19635);
    EXPECT_DOUBLE_EQ(T::compactEnterDelay(true), 0);
    EXPECT_DOUBLE_EQ(T::contentEnterDelay(true), 0);
    // The unclamped time to 65 %, about 0.129, lies inside 0.1…0.15.
    EXPECT_NEAR(T::contentEnterDelay(false), 0.129, 0.0005);
    EXPECT_TRUE(T::animatesSize(false));
    EXPECT_FALSE(T::animatesSize(true));
}

TEST(PanelMotionTimingTest, TimeToReachTheContentThreshold) {
    const double t = T::timeToReach(0.65, T::openResponse, T::openDamping);
    EXPECT_NEAR(t, 0.129, 0.0005);
    // Forty halvings make the progress at the result match the target to within 1e-9.
    EXPECT_NEAR(T::springProgress(t, T::openResponse, T::openDamping), 0.65, 1e-9);
    // Earlier times are still below the fraction.
    EXPECT_LT(T::springProgress(t * 0.99, T::openResponse, T::openDamping), 0.65);
}

TEST(PanelMotionTimingTest, TimeToReachClampsTheFraction) {
    // Above 0.999 the target is 0.999; with damping ≥ 1 the critical formula applies.
    const double capped = T::timeToReach(1.2, T::closeResponse, T::closeDamping);
    // A fraction of 1.2 is capped to 0.999, so both calls bisect toward the same target.
    EXPECT_DOUBLE_EQ(capped, T::timeToReach(0.999, T::closeResponse, T::closeDamping));
    EXPECT_NEAR(T::springProgress(capped, T::closeResponse, T::closeDamping), 0.999, 1e-9);
    // Critically damped progress: 1 − e^(−ωt)(ωt + 1).
    const double omega = 2 * std::numbers::pi / T::closeResponse;
    EXPECT_NEAR(1 - std::exp(-omega * capped) * (omega * capped + 1), 0.999, 1e-9);
    // Below 0.001 the target is 0.001.
    EXPECT_DOUBLE_EQ(T::timeToReach(-1, 0.38, 0.95), T::timeToReach(0.001, 0.38, 0.95));
    // A tiny response still gives a finite answer.
    EXPECT_TRUE(std::isfinite(T::timeToReach(0.5, 0, 0.95)));
}

TEST(PanelMotionTimingTest, SpringProgress) {
    EXPECT_DOUBLE_EQ(T::springProgress(0, 0.38, 0.95), 0);
    EXPECT_DOUBLE_EQ(T::springProgress(-1, 0.38, 0.95), 0);
    // At t = 2, more than five periods in, the progress is within 1e-6 of 1.
    EXPECT_NEAR(T::springProgress(2, 0.38, 0.95), 1, 1e-6);
    // The under-damped spring overshoots a little.
    double peak = 0;
    // Samples every millisecond for the peak; the 1e-4 tolerance covers the sampling step.
    for (double t = 0; t < 1; t += 0.001) peak = std::max(peak, T::springProgress(t, 0.38, 0.95));
    EXPECT_NEAR(peak - 1, T::overshootFraction(0.95), 1e-4);
}

TEST(PanelMotionTimingTest, OvershootAndRanges) {
    EXPECT_DOUBLE_EQ(T::overshootFraction(1), 0);
    // Damping of 1 or more gives no overshoot, and 0 or less gives a full overshoot.
    EXPECT_DOUBLE_EQ(T::overshootFraction(1.5), 0);
    EXPECT_DOUBLE_EQ(T::overshootFraction(0), 1);
    EXPECT_DOUBLE_EQ(T::overshootFraction(-1), 1);
    EXPECT_NEAR(T::overshootFraction(0.5), std::exp(-std::numbers::pi * 0.5 / std::sqrt(0.75)), 1e-12);
    // The accepted band is 0.9…1, both ends included.
    EXPECT_TRUE(T::isOvershootFree(0.9));
    EXPECT_TRUE(T::isOvershootFree(1));
    EXPECT_FALSE(T::isOvershootFree(0.89));
    EXPECT_FALSE(T::isOvershootFree(1.01));
}

TEST(PanelMotionTimingTest, ProgressAndRadii) {
    struct Case {
        double current, collapsed, expanded, progress;
    };
    // For example, (176 − 32) / (320 − 32) = 0.5; values outside the range clamp to 0 or 1.
    const Case cases[] = {
        {32, 32, 320, 0},
        {320, 32, 320, 1},
        {176, 32, 320, 0.5},
        {10, 32, 320, 0},
        {400, 32, 320, 1},
        // Equal heights: expanded radii once the rectangle is at least that tall.
        {50, 50, 50, 1},
        {60, 50, 50, 1},
        {49, 50, 50, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(T::sizeProgress(c.current, c.collapsed, c.expanded), c.progress) << c.current;
    }
    EXPECT_EQ(T::blendedRadii(ShellStyle::notch, 0), (NotchRadii{6, 14}));
    EXPECT_EQ(T::blendedRadii(ShellStyle::notch, 1), (NotchRadii{19, 24}));
    // 6 + 13 × 0.5 = 12.5 and 14 + 10 × 0.5 = 19.
    EXPECT_EQ(T::blendedRadii(ShellStyle::notch, 0.5), (NotchRadii{12.5, 19}));
    // Progress outside 0…1 clamps to the open or closed radii.
    EXPECT_EQ(T::blendedRadii(ShellStyle::pill, 2), (NotchRadii{10, 22}));
    EXPECT_EQ(T::blendedRadii(ShellStyle::pill, -1), (NotchRadii{4, 10}));
    EXPECT_DOUBLE_EQ(T::lerp(10, 20, 0.25), 12.5);
    EXPECT_DOUBLE_EQ(T::lerp(10, 20, 3), 20);
}

TEST(PanelMotionTimingTest, CapsuleCornerRadius) {
    // min(26, 45, 12) = 12, half the height.
    EXPECT_DOUBLE_EQ(T::cornerRadius(24, 90, 26), 12);
    EXPECT_DOUBLE_EQ(T::cornerRadius(320, 520, 26), 26);
    // A negative height or radius gives 0.
    EXPECT_DOUBLE_EQ(T::cornerRadius(-5, 90, 26), 0);
    EXPECT_DOUBLE_EQ(T::cornerRadius(24, 90, -3), 0);
}

TEST(PanelOpacityTest, FloorsPerStyle) {
    // The expectations show a notch floor of 0.6 and a pill floor below 0.55. With the last
    // argument false, the result is 1. NaN, infinity and values above 1 also give 1.
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(0.55, ShellStyle::notch, true), 0.6);
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(0.55, ShellStyle::pill, true), 0.55);
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(0.55, ShellStyle::notch, false), 1.0);
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(kNaNTime, ShellStyle::notch, true), 1.0);
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(kInfiniteTime, ShellStyle::pill, true), 1.0);
    EXPECT_DOUBLE_EQ(PanelOpacity::effective(1.4, ShellStyle::pill, true), 1.0);
    EXPECT_EQ(PanelOpacity::range(ShellStyle::pill), (OpacityRange{0.5, 1.0}));
    EXPECT_DOUBLE_EQ(PanelOpacity::minimum(ShellStyle::notch), 0.6);
}

TEST(PanelOpacityTest, SolidTopBand) {
    // The expectations show the band as height plus extra, 32 + 16 = 48. A zero or infinite height
    // gives 0, and a negative or NaN extra leaves the height alone.
    EXPECT_DOUBLE_EQ(PanelOpacity::solidTopBand(32, 16), 48);
    EXPECT_DOUBLE_EQ(PanelOpacity::solidTopBand(0, 16), 0);
    EXPECT_DOUBLE_EQ(PanelOpacity::solidTopBand(32, -4), 32);
    EXPECT_DOUBLE_EQ(PanelOpacity::solidTopBand(kInfiniteTime, 4), 0);
    EXPECT_DOUBLE_EQ(PanelOpacity::solidTopBand(32, kNaNTime), 32);
}

}  // namespace
}  // namespace kelo
