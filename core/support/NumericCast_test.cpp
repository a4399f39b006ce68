/*
 * Checks the numeric guards at their edges: truncation toward zero, NaN and infinities refused,
 * 2^63 refused while -2^63 is kept, halves rounded away from zero, and clamping that sends NaN to
 * the fallback but infinity to the bound.
 */
#include "core/support/NumericCast.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(NumericCastTest, OutsideNumbersNeverReachUndefinedBehaviour) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(checkedInt64(2.9), 2);
    EXPECT_EQ(checkedInt64(-2.9), -2);
    EXPECT_FALSE(checkedInt64(inf));
    EXPECT_FALSE(checkedInt64(-inf));
    EXPECT_FALSE(checkedInt64(nan));
    EXPECT_FALSE(checkedInt64(9223372036854775808.0));
    EXPECT_EQ(checkedInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(checkedInt(2147483648.0));
    // 2147483647.9 truncates to INT_MAX, so it fits even though the double itself lies above that
    // limit.
    EXPECT_EQ(checkedInt(2147483647.9), 2147483647);
    EXPECT_EQ(roundedInt64(2.5), 3);
    EXPECT_EQ(roundedInt64(-2.5), -3);
    EXPECT_FALSE(roundedInt64(nan));
    EXPECT_EQ(clampedFinite(nan, 0, 1, 0.5), 0.5);
    EXPECT_EQ(clampedFinite(inf, 0, 1, 0.5), 1);
}

}  // namespace
}  // namespace kelo
