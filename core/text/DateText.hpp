#pragma once

#include "core/support/Date.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::text {

// Formats and reads dates with ICU patterns ("yyyy-MM-dd HH:mm:ss", "HH:mm").
// Made once and reused: creating one loads locale data. Not thread-safe; keep
// one per thread or behind the owner's lock.
class DateFormatter {
public:
    // An empty time-zone id means the machine's current zone.
    DateFormatter(std::string_view pattern, std::string_view locale = "en_US_POSIX", std::string_view timeZoneID = "");
    // The locale's medium time style without a date ("14:03:12" in pt_BR).
    static DateFormatter mediumTime(std::string_view locale, std::string_view timeZoneID = "");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    std::string format(Date date) const;
    std::optional<Date> parse(std::string_view text) const;

private:
    DateFormatter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A day as a calendar names it: the year, the month (from 1) and the day of the month.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;

    bool operator==(const CalendarDay&) const = default;
};

// Days as a calendar in a time zone counts them: ICU's calendar for the locale
// (Gregorian for pt_BR; another where the locale names one, "th_TH" or
// "ja_JP@calendar=japanese"). Made once and reused; each call works on its
// own copy, so one calendar may serve several threads.
class Calendar {
public:
    // An empty time-zone id means the machine's current zone, an empty locale
    // the process's default one.
    explicit Calendar(std::string_view timeZoneID = "", std::string_view locale = "");
    ~Calendar();
    Calendar(Calendar&&) noexcept;
    Calendar& operator=(Calendar&&) noexcept;

    // Nothing when the calendar cannot tell (it could not be made).
    std::optional<CalendarDay> day(Date date) const;

    // Whole days from the start of the day of `from` to the start of the day of
    // `to`, negative when `to` falls on an earlier day. Local dates are
    // compared, so a day of 23 or 25 hours at a daylight-saving change, or one
    // that starts at 01:00, still counts as one day.
    std::optional<std::int64_t> daysBetween(Date from, Date to) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One-off formatting; prefer a kept DateFormatter in loops.
std::string formatDate(Date date, std::string_view pattern, std::string_view timeZoneID = "",
                       std::string_view locale = "en_US_POSIX");

// ISO 8601 internet time in UTC: "2026-12-14T13:16:32Z", with ".123" milliseconds when asked.
std::string iso8601String(Date date, bool fractionalSeconds = false);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction and a "Z" or "±HH:MM" / "±HHMM" offset.
std::optional<Date> parseISO8601(std::string_view text);

// The machine's current time-zone id ("America/Sao_Paulo"), as ICU sees it.
std::string currentTimeZoneID();

}  // namespace kelo::text
