/*
 * Checks how PlaybackClock::text formats seconds, including negative, non-finite and huge inputs.
 */
#include "core/music/PlaybackClock.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(PlaybackClockTest, MinutesBelowAnHourHoursFromOne) {
    struct Case {
        double seconds;
        const char* expected;
    };
    // 59.9 truncates to 59; 1e300 is clamped to 1e15 s, which is 277777777777 h with 2800 s left,
    // shown as 46:40.
    const Case cases[] = {
        {0, "0:00"},
        {59.9, "0:59"},
        {61, "1:01"},
        {3599, "59:59"},
        {3600, "1:00:00"},
        {3661, "1:01:01"},
        {36000, "10:00:00"},
        {-4, "0:00"},
        {std::numeric_limits<double>::quiet_NaN(), "0:00"},
        {std::numeric_limits<double>::infinity(), "0:00"},
        {-std::numeric_limits<double>::infinity(), "0:00"},
        {1e300, "277777777777:46:40"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaybackClock::text(c.seconds), c.expected) << c.seconds;
}

}  // namespace
}  // namespace kelo
