/*
 * Checks that bar fractions and seconds stay in range for any double, that seek targets stop a
 * second short of the end, and that a drag keeps its fraction until it ends.
 */
#include "core/music/SeekMath.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SeekMathTest, FractionsAndSecondsStayInsideTheBar) {
    EXPECT_DOUBLE_EQ(SeekMath::fraction(50.0, 200.0), 0.25);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(250.0, 200.0), 1);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(-5.0, 200.0), 0);
    // Zero, negative, infinite and NaN widths each give 0 instead of a quotient.
    for (double width : {0.0, -10.0, kInf, kNaN}) EXPECT_DOUBLE_EQ(SeekMath::fraction(50.0, width), 0) << width;
    EXPECT_DOUBLE_EQ(SeekMath::fraction(kNaN, 200.0), 0);

    EXPECT_DOUBLE_EQ(SeekMath::fraction(30.0, std::optional<double>(120)), 0.25);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(300.0, std::optional<double>(120)), 1);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(30.0, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(30.0, std::optional<double>(kInf)), 0);
    EXPECT_DOUBLE_EQ(SeekMath::fraction(kInf, std::optional<double>(120)), 0);

    // 1.5 is clamped to 1 before the multiplication, so the result is 200 s, not 300 s.
    EXPECT_DOUBLE_EQ(SeekMath::seconds(1.5, 200.0), 200);
    EXPECT_DOUBLE_EQ(SeekMath::seconds(0.5, 200.0), 100);
    EXPECT_DOUBLE_EQ(SeekMath::seconds(-1, 200.0), 0);
    EXPECT_DOUBLE_EQ(SeekMath::seconds(0.5, std::nullopt), 0);
    EXPECT_DOUBLE_EQ(SeekMath::seconds(kNaN, 200.0), 0);
}

TEST(SeekMathTest, ASeekNeverLandsPastTheLastSecond) {
    struct Case {
        double seconds;
        std::optional<double> duration;
        double expected;
    };
    // Non-finite seconds give 0, and 1e300 with 200 s is cut to 199. Unusable durations (none, 0,
    // negative, infinite) leave only the floor at 0.
    const Case cases[] = {
        {500, 200, 199}, {3, 2, 2},      {1.5, 2, 1.5},   {-5, 200, 0},      {42, std::nullopt, 42},
        {kNaN, 200, 0},  {kInf, 200, 0}, {-kInf, 200, 0}, {1e300, 200, 199}, {50, 0.0, 50},
        {50, -3.0, 50},  {50, kInf, 50}, {2.5, 2.5, 1.5},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(SeekMath::clampForSeek(c.seconds, c.duration), c.expected)
            << c.seconds << " in " << c.duration.value_or(-1);
    }
}

TEST(ScrubStateTest, ADragKeepsItsFractionUntilItEnds) {
    ScrubState scrub;
    EXPECT_FALSE(scrub.isScrubbing());
    scrub.update(1.4);
    EXPECT_TRUE(scrub.isScrubbing());
    // 1.4 is stored clamped to 1.
    EXPECT_EQ(scrub.fraction, 1.0);
    scrub.update(kNaN);
    EXPECT_EQ(scrub.fraction, 0.0);
    scrub.update(0.3);
    EXPECT_EQ(scrub.end(), 0.3);
    EXPECT_FALSE(scrub.isScrubbing());
    // The first end already cleared the drag, so a second end returns none.
    EXPECT_EQ(scrub.end(), std::nullopt);
    scrub.update(0.6);
    scrub.cancel();
    EXPECT_FALSE(scrub.isScrubbing());
}

}  // namespace
}  // namespace kelo
