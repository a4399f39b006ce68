#include "core/text/DateText.hpp"

#include <gtest/gtest.h>

namespace kelo::text {
namespace {

Date at(double seconds) {
    return *dateFromSecondsSince1970(seconds);
}

TEST(DateTextTest, PatternsInAGivenZone) {
    const Date d = at(1797254192);  // 2026-12-14T13:16:32Z
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm:ss", "UTC"), "2026-12-14 13:16:32");
    EXPECT_EQ(formatDate(d, "yyyy-MM-dd HH:mm:ss", "America/Sao_Paulo"), "2026-12-14 10:16:32");
    EXPECT_EQ(formatDate(d, "HH:mm", "Asia/Kolkata"), "18:46");
    DateFormatter formatter("yyyy-MM-dd HH:mm", "en_US_POSIX", "UTC");
    EXPECT_EQ(formatter.parse("2026-12-14 13:16"), at(1797254160));
    EXPECT_FALSE(formatter.parse("2026-12-14"));
    EXPECT_FALSE(formatter.parse("garbage"));
}

TEST(DateTextTest, MediumTimeStyleOfTheLocale) {
    const Date d = at(1797254192);  // 2026-12-14T13:16:32Z
    EXPECT_EQ(DateFormatter::mediumTime("pt_BR", "UTC").format(d), "13:16:32");
    EXPECT_EQ(DateFormatter::mediumTime("pt_BR", "America/Sao_Paulo").format(d), "10:16:32");
    const std::string american = DateFormatter::mediumTime("en_US", "UTC").format(d);
    EXPECT_EQ(american.rfind("1:16:32", 0), 0u) << american;  // then "PM" after the locale's space
    EXPECT_NE(american.find("PM"), std::string::npos) << american;
}

TEST(DateTextTest, Iso8601WriteAndRead) {
    const Date d = at(1797254192.25);
    EXPECT_EQ(iso8601String(d), "2026-12-14T13:16:32Z");
    EXPECT_EQ(iso8601String(d, true), "2026-12-14T13:16:32.250Z");
    EXPECT_EQ(iso8601String(at(-1)), "1969-12-31T23:59:59Z");
    EXPECT_EQ(parseISO8601("2026-12-14T13:16:32Z"), at(1797254192));
    EXPECT_EQ(parseISO8601("2026-12-14T10:16:32-03:00"), at(1797254192));
    EXPECT_EQ(parseISO8601("2026-12-14T18:46:32+0530"), at(1797254192));
    EXPECT_EQ(parseISO8601("2026-12-14T13:16:32.250Z"), d);
    EXPECT_EQ(parseISO8601("2024-02-29T00:00:00Z"), at(1709164800));
}

TEST(DateTextTest, Iso8601RejectsMalformedText) {
    for (const char* bad : {"", "2026-12-14", "2026-12-14T13:16:32", "2026-13-01T00:00:00Z", "2025-02-29T00:00:00Z",
                            "2026-12-14T25:00:00Z", "2026-12-14T13:16:32Zjunk", "2026-12-14T13:16:32.Z"}) {
        EXPECT_FALSE(parseISO8601(bad)) << bad;
    }
}

// Four-digit years go past what a date holds (about 1677 to 2262): those are
// nothing, not a wrapped year.
TEST(DateTextTest, Iso8601OutsideTheDateRangeGivesNothing) {
    for (const char* far : {"2286-11-20T17:46:40Z", "2263-01-01T00:00:00Z", "9999-12-31T23:59:59Z",
                            "1677-01-01T00:00:00Z", "0000-01-01T00:00:00Z"}) {
        EXPECT_FALSE(parseISO8601(far)) << far;
    }
    const auto late = parseISO8601("2262-01-01T00:00:00Z");
    ASSERT_TRUE(late);
    EXPECT_EQ(iso8601String(*late), "2262-01-01T00:00:00Z");
    const auto early = parseISO8601("1678-01-01T00:00:00Z");
    ASSERT_TRUE(early);
    EXPECT_EQ(iso8601String(*early), "1678-01-01T00:00:00Z");
    // The earliest date is 1677-09-21T00:12:43.145224Z: its own second, floored
    // when written, already lies outside.
    const auto first = parseISO8601("1677-09-21T00:12:43.847Z");
    ASSERT_TRUE(first);
    EXPECT_EQ(iso8601String(*first, true), "1677-09-21T00:12:43.847Z");
    EXPECT_FALSE(parseISO8601(iso8601String(*first)));
    EXPECT_FALSE(parseISO8601("1677-09-21T00:12:43.145Z"));
}

// Days between local dates, with the daylight-saving changes of pinned zones:
// New York's 23- and 25-hour days, and Sao Paulo's 2018 change at midnight,
// when that day began at 01:00.
TEST(DateTextTest, CalendarDaysBetweenLocalDates) {
    struct Row {
        const char* zone;
        const char* from;
        const char* to;
        std::int64_t days;
    };
    const Row rows[] = {
        {"UTC", "2024-05-01T00:00:00Z", "2024-05-01T23:59:59Z", 0},
        {"UTC", "2024-05-01T23:59:59Z", "2024-05-02T00:00:00Z", 1},
        {"UTC", "2024-05-02T00:00:00Z", "2024-05-01T23:59:59Z", -1},
        {"UTC", "2024-02-28T12:00:00Z", "2024-03-01T12:00:00Z", 2},
        // 21:00 and 23:00 in Sao Paulo, already the next day in UTC.
        {"America/Sao_Paulo", "2024-05-02T00:00:00Z", "2024-05-02T02:00:00Z", 0},
        {"America/Sao_Paulo", "2024-05-01T12:00:00Z", "2024-05-02T02:59:59Z", 0},
        {"America/Sao_Paulo", "2024-05-01T12:00:00Z", "2024-05-02T03:00:00Z", 1},
        // Spring forward: 23:30 on the 9th to 00:30 on the 11th is 47 hours.
        {"America/New_York", "2024-03-10T04:30:00Z", "2024-03-11T04:30:00Z", 2},
        {"America/New_York", "2024-03-10T04:30:00Z", "2024-03-10T05:30:00Z", 1},
        // Fall back: 00:30 on the 3rd to 23:30 on the 3rd is 24 hours, one day.
        {"America/New_York", "2024-11-03T04:30:00Z", "2024-11-04T04:30:00Z", 0},
        {"America/New_York", "2024-11-03T04:30:00Z", "2024-11-04T05:30:00Z", 1},
        {"America/Sao_Paulo", "2018-11-03T15:00:00Z", "2018-11-04T03:30:00Z", 1},
        {"America/Sao_Paulo", "2018-11-03T15:00:00Z", "2018-11-05T01:59:00Z", 1},
        {"Pacific/Kiritimati", "2024-05-01T09:59:59Z", "2024-05-01T10:00:00Z", 1},
    };
    for (const Row& row : rows) {
        const Calendar calendar(row.zone, "pt_BR");
        EXPECT_EQ(calendar.daysBetween(*parseISO8601(row.from), *parseISO8601(row.to)), row.days)
            << row.zone << " " << row.from << " → " << row.to;
    }
}

TEST(DateTextTest, CalendarDaysOfTheLocaleCalendar) {
    const Date d = *parseISO8601("2024-03-05T02:00:00Z");
    EXPECT_EQ(Calendar("UTC", "pt_BR").day(d), (CalendarDay{2024, 3, 5}));
    EXPECT_EQ(Calendar("America/Sao_Paulo", "pt_BR").day(d), (CalendarDay{2024, 3, 4}));
    // The Buddhist era runs 543 years ahead; months and days are the Gregorian ones.
    EXPECT_EQ(Calendar("UTC", "th_TH").day(d), (CalendarDay{2567, 3, 5}));
    EXPECT_EQ(Calendar("UTC", "th_TH").daysBetween(d, *parseISO8601("2024-03-07T00:00:00Z")), 2);
    Calendar moved("UTC", "pt_BR");
    const Calendar taken = std::move(moved);
    EXPECT_EQ(taken.day(d), (CalendarDay{2024, 3, 5}));
}

}  // namespace
}  // namespace kelo::text
