/*
 * Checks the chosen unit and the short pt_BR wording in UTC for past and future offsets. It also
 * checks that months are counted on the calendar, not as a fixed number of days.
 */
#include "core/text/RelativeDateFormatter.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

TEST(RelativeDateFormatterTest, LargestWholeUnitInTheShortStyle) {
    const RelativeDateFormatter formatter("pt_BR", "UTC");
    const Date now = *dateFromSecondsSince1970(1777899845);  // 2026-05-04 13:04:05 UTC
    // A zero offset reads as future. 2592000 s is 30 days, exactly the April before 4 May.
    // 63072000 s reaches exactly two years back, because neither year contains a 29 February.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "em 0 seg."},         {-5, "há 5 seg."},      {-59, "há 59 seg."},     {-61, "há 1 min."},
        {-3599, "há 59 min."},    {-3600, "há 1 h"},      {-86399, "há 23 h"},     {-86400, "há 1 dia"},
        {-172800, "há 2 dias"},   {-604800, "há 1 sem."}, {-1209600, "há 2 sem."}, {-2592000, "há 1 mês"},
        {-63072000, "há 2 anos"}, {90, "em 1 min."},      {86400, "em 1 dia"},
    };
    for (const auto& [seconds, expected] : cases) {
        EXPECT_EQ(formatter.localizedString(addingSeconds(now, seconds), now), expected) << seconds;
    }
}

TEST(RelativeDateFormatterTest, MonthsAreCalendarMonths) {
    // February 2026 has 28 days: a month, not four weeks.
    const Date march = *dateFromSecondsSince1970(1772323200);  // 2026-03-01 00:00 UTC
    const Date february = *dateFromSecondsSince1970(1769904000);  // 2026-02-01 00:00 UTC
    const RelativeDateFormatter formatter("pt_BR", "UTC");
    EXPECT_EQ(formatter.localizedString(february, march), "há 1 mês");
    // One second after 1 February leaves 27 days 23:59:59 before 1 March. That is under a month,
    // so the result is three whole weeks.
    EXPECT_EQ(formatter.localizedString(addingSeconds(february, 1), march), "há 3 sem.");
}

}  // namespace
}  // namespace kelo::text
