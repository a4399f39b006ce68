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

// A date is kept in nanoseconds, so it spans about 1677 to 2262; a value
// past either end must come back as nothing, never wrapped to another year.
TEST(DateTest, OutsideTheStoredRangeGivesNothing) {
    for (double seconds : {9.5e9 /* 2271 */, 1e10 /* 2286 */, -9.5e9 /* 1668 */, 9.2234e9, -9.2234e9}) {
        EXPECT_FALSE(dateFromSecondsSince1970(seconds)) << seconds;
    }
    for (double seconds : {9.2e9 /* 2261 */, -9.2e9 /* 1678 */, 0.0}) {
        const auto date = dateFromSecondsSince1970(seconds);
        ASSERT_TRUE(date) << seconds;
        EXPECT_NEAR(secondsSince1970(*date), seconds, 1e-3);
    }
    // Moving past the end keeps the date, like a non-finite step.
    const Date late = *dateFromSecondsSince1970(9.2e9);
    EXPECT_EQ(addingSeconds(late, 1e8), late);
    const Date early = *dateFromSecondsSince1970(-9.2e9);
    EXPECT_EQ(addingSeconds(early, -1e8), early);
    EXPECT_NEAR(secondsBetween(early, late), 18.4e9, 1.0);
    EXPECT_NEAR(secondsBetween(late, early), -18.4e9, 1.0);
}

// A date is written as seconds in a double and read back at every start: it
// must come back as itself, not a microsecond earlier each time. Near the
// ends of the range a double cannot hold every microsecond: there the date
// comes back within two, and never as nothing.
TEST(DateTest, DatesSurviveTheirSeconds) {
    using std::chrono::microseconds;
    for (std::int64_t micros : {1797254192000008LL, 1797254192000019LL, -1797254192000029LL, 1LL, -1LL,
                                4102444800123457LL /* 2100 */, -4102444800123457LL}) {
        const Date date{microseconds(micros)};
        EXPECT_EQ(dateFromSecondsSince1970(secondsSince1970(date)), date) << micros;
    }
    const Date last(
        std::chrono::duration_cast<Date::duration>(std::chrono::duration_cast<microseconds>(Date::duration::max())));
    const Date first(
        std::chrono::duration_cast<Date::duration>(std::chrono::duration_cast<microseconds>(Date::duration::min())));
    for (const Date end : {last, first, last - microseconds(3), first + microseconds(5)}) {
        const auto read = dateFromSecondsSince1970(secondsSince1970(end));
        ASSERT_TRUE(read);
        EXPECT_LE(std::chrono::abs(*read - end), microseconds(2));
    }
}

TEST(DateTest, UptimeIsMonotonic) {
    const double a = systemUptime();
    const double b = systemUptime();
    EXPECT_GE(b, a);
    EXPECT_GT(a, 0);
}

}  // namespace
}  // namespace kelo
