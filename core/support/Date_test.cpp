#include "core/support/Date.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(DateTest, SecondsConversionsRejectWhatDoesNotFit) {
    const auto d = dateFromSecondsSince1970(1.5);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(secondsSince1970(*d), 1.5);
    EXPECT_FALSE(dateFromSecondsSince1970(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(dateFromSecondsSince1970(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(dateFromSecondsSince1970(1e300));
    EXPECT_EQ(addingSeconds(*d, std::numeric_limits<double>::infinity()), *d);
    EXPECT_DOUBLE_EQ(secondsBetween(*d, addingSeconds(*d, -2.25)), -2.25);

    // Fits in 64-bit microseconds but not in the nanoseconds a time_point counts (year 2278).
    EXPECT_FALSE(dateFromSecondsSince1970(9750551615.25));
    EXPECT_FALSE(dateFromSecondsSince1970(-9750551615.25));
    EXPECT_TRUE(dateFromSecondsSince1970(9.2e9));
    EXPECT_EQ(addingSeconds(*d, 9750551615.25), *d);
    const Date late = dateFromSecondsSince1970(9.2e9).value();
    EXPECT_EQ(addingSeconds(late, 1e8), late) << "the sum would overflow";
}

TEST(DateTest, YearsBeyondWhatADateHoldsAreRefusedNotWrapped) {
    // Fits in microseconds but not in the nanoseconds a Date counts: year 9853.
    EXPECT_FALSE(dateFromSecondsSince1970(248768625600.0));
    EXPECT_FALSE(dateFromSecondsSince1970(-248768625600.0));
    EXPECT_TRUE(dateFromSecondsSince1970(9.2e9));  // year 2261
    EXPECT_EQ(addingSeconds(Date(), 248768625600.0), Date());
    EXPECT_EQ(addingSeconds(Date::max(), 1.0), Date::max());
    EXPECT_EQ(addingSeconds(Date::min(), -1.0), Date::min());
}

TEST(DateTest, UptimeIsMonotonic) {
    const double a = systemUptime();
    const double b = systemUptime();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0);
}

}  // namespace
}  // namespace kelo
