#include "core/pomodoro/VolumeRamp.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
const double nan = std::nan("");

TEST(VolumeRampTest, StartsAtTheClampedVolume) {
    const struct {
        double given;
        double current;
    } rows[] = {{0.3, 0.3}, {0, 0}, {1, 1}, {-1, 0}, {7, 1}, {nan, 0}, {inf, 1}, {-inf, 0}};
    for (const auto& row : rows) {
        const VolumeRamp ramp(row.given);
        EXPECT_EQ(ramp.current(), row.current) << row.given;
        EXPECT_EQ(ramp.target(), row.current) << row.given;
        EXPECT_TRUE(ramp.isIdle()) << row.given;
    }
}

TEST(VolumeRampTest, FadeTargetsAndSeconds) {
    // From 0.2: where fade() aims, and whether it jumps there at once.
    const struct {
        double target;
        double seconds;
        double aim;
        bool jumps;
    } rows[] = {
        {0.8, 1.5, 0.8, false}, {0.5, 0, 0.5, true},    {0.5, -1, 0.5, true},      {0.5, nan, 0.5, true},
        {0.5, inf, 0.5, true},  {0.5, -inf, 0.5, true}, {7, 1, 1, false},          {-1, 1, 0, false},
        {nan, 1, 0, false},     {inf, 1, 0, false},     {-inf, 1, 0, false},       {7, 0, 1, true},
        {0.2, 1, 0.2, false},   {1, 1e-300, 1, false},  {0.5, 5e-324, 0.5, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.target << " over " << row.seconds);
        VolumeRamp ramp(0.2);
        ramp.fade(row.target, row.seconds);
        EXPECT_EQ(ramp.target(), row.aim);
        EXPECT_EQ(ramp.current(), row.jumps ? row.aim : 0.2);
        EXPECT_EQ(ramp.isIdle(), row.jumps || row.aim == 0.2);
        // However small the fade, one real step finishes it without passing the target.
        EXPECT_EQ(ramp.advance(1e6), row.aim);
        EXPECT_TRUE(ramp.isIdle());
    }
}

TEST(VolumeRampTest, AFadeTakesItsSecondsWithoutOvershoot) {
    VolumeRamp ramp(0.2);
    ramp.fade(0.8, 1.5);
    double previous = ramp.current();
    for (int i = 0; i < 30; ++i) {  // 0.05 s steps, as the player takes them
        const double now = ramp.advance(0.05);
        EXPECT_GT(now, previous);
        EXPECT_LE(now, 0.8);
        previous = now;
    }
    EXPECT_EQ(ramp.current(), 0.8);
    EXPECT_TRUE(ramp.isIdle());
    EXPECT_EQ(ramp.advance(1), 0.8);

    // Downwards, in uneven steps adding up to the length.
    ramp.fade(0.1, 2);
    EXPECT_DOUBLE_EQ(ramp.advance(0.5), 0.625);
    EXPECT_DOUBLE_EQ(ramp.advance(1.0), 0.275);
    EXPECT_FALSE(ramp.isIdle());
    EXPECT_EQ(ramp.advance(0.5), 0.1);

    // The length holds whatever the distance, and the rounding of steps that add up to it.
    for (double from : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        for (double to : {0.0, 0.31, 0.6, 1.0}) {
            for (int steps : {3, 7, 30}) {
                VolumeRamp r(from);
                r.fade(to, 1.5);
                for (int i = 0; i < steps; ++i) r.advance(1.5 / steps);
                EXPECT_EQ(r.current(), to) << from << " to " << to << " in " << steps;
            }
        }
    }
}

TEST(VolumeRampTest, AdvanceIgnoresStepsThatAreNotPositive) {
    for (double dt : {0.0, -0.5, -inf, nan}) {
        VolumeRamp ramp(0.2);
        ramp.fade(0.8, 1.5);
        const VolumeRamp before = ramp;
        EXPECT_EQ(ramp.advance(dt), 0.2) << dt;
        EXPECT_EQ(ramp, before) << dt;
    }
    VolumeRamp ramp(0.2);
    ramp.fade(0.8, 1.5);
    EXPECT_EQ(ramp.advance(inf), 0.8);

    // A new fade mid-way keeps the volume reached and sets the new pace.
    ramp.fade(0.0, 1);
    ramp.fade(1.0, 2);
    EXPECT_EQ(ramp.current(), 0.8);
    EXPECT_DOUBLE_EQ(ramp.advance(1), 0.9);
}

}  // namespace
}  // namespace kelo
