/*
 * Builds date formatting and parsing on ICU patterns, and local calendar days in a zone on ICU
 * calendars. ISO 8601 is written and read with plain integer arithmetic instead. DateFormatter and
 * Calendar each hold their ICU object in an Impl; when creation fails that object stays null, so
 * formatting yields an empty string and parsing and calendar queries yield nothing. Zones come
 * from makeZone, where an empty id means the host's zone. For ISO text, daysFromCivil and
 * civilFromDays convert between a date and days since 1970-01-01.
 */
#include "core/text/DateText.hpp"

#include "core/text/ICUText.hpp"

#include "core/support/NumericCast.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace kelo::text {

namespace {

std::unique_ptr<icu::TimeZone> makeZone(std::string_view id) {
    if (id.empty()) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(toICU(id)));
}

// Days since 1970-01-01 of a proleptic Gregorian date (Howard Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the previous year and the
    // leap day falls at the year's end. For 1970-01-01: y=1969, era=4, yoe=369, doy=306,
    // doe=135080, and 4*146097+135080-719468=0.
    y -= m <= 2;
    // Subtracting 399 turns truncating division into floor division for negative years: y=-1 gives
    // era -1, not 0.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};

// Inverse of daysFromCivil; adding 719468 counts days from 0000-03-01. For z=0: doe=135080,
// yoe=369, doy=306, mp=10, so m=1, d=1 and the year is 1969+1=1970.
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// Reads exactly count ASCII digits, with no sign. On failure neither pos nor out is changed.
bool readDigits(std::string_view text, std::size_t& pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    pos += count;
    out = value;
    return true;
}

// Consumes c only when it is next. Callers chain it with || to accept any one of several
// separators.
bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

}  // namespace

struct DateFormatter::Impl {
    std::unique_ptr<icu::DateFormat> format;
};

// Leaves format null; mediumTime fills it in afterwards.
DateFormatter::DateFormatter() : impl_(std::make_unique<Impl>()) {}

DateFormatter DateFormatter::mediumTime(std::string_view locale, std::string_view timeZoneID) {
    DateFormatter formatter;
    formatter.impl_->format.reset(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, icu::Locale(std::string(locale).c_str())));
    if (formatter.impl_->format) {
        // adoptTimeZone takes ownership, hence release().
        formatter.impl_->format->adoptTimeZone(makeZone(timeZoneID).release());
        // Non-lenient parsing rejects out-of-range fields instead of rolling them over.
        formatter.impl_->format->setLenient(false);
    }
    return formatter;
}

// If SimpleDateFormat reports a failed status, the object is dropped and the formatter stays
// empty.
DateFormatter::DateFormatter(std::string_view pattern, std::string_view locale, std::string_view timeZoneID)
    : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    impl_->format =
        std::make_unique<icu::SimpleDateFormat>(toICU(pattern), icu::Locale(std::string(locale).c_str()), status);
    if (U_FAILURE(status)) {
        impl_->format.reset();
        return;
    }
    impl_->format->adoptTimeZone(makeZone(timeZoneID).release());
    impl_->format->setLenient(false);
}

// Defaulted here, where Impl is complete, as unique_ptr needs to destroy it.
DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(Date date) const {
    if (!impl_->format) return {};
    icu::UnicodeString out;
    // ICU counts time in milliseconds since 1970, as a double.
    impl_->format->format(secondsSince1970(date) * 1000.0, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::optional<Date> DateFormatter::parse(std::string_view text) const {
    if (!impl_->format) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toICU(text);
    icu::ParsePosition position(0);
    const UDate millis = impl_->format->parse(source, position);
    // The whole text must be consumed. With pattern "yyyy-MM-dd HH:mm", the text "2026-12-14"
    // stops short and gives nothing.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length() || U_FAILURE(status)) {
        return std::nullopt;
    }
    // The result of dateFromSecondsSince1970 is passed on as is, including nothing.
    return dateFromSecondsSince1970(millis / 1000.0);
}

struct Calendar::Impl {
    std::unique_ptr<icu::Calendar> calendar;

    // A copy set to the date: ICU's calendars keep the date they work on.
    std::unique_ptr<icu::Calendar> at(Date date) const {
        if (!calendar) return nullptr;
        std::unique_ptr<icu::Calendar> copy(calendar->clone());
        if (!copy) return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        // Only the clone is set, so the shared calendar is read and never changed.
        copy->setTime(secondsSince1970(date) * 1000.0, status);
        return U_SUCCESS(status) ? std::move(copy) : nullptr;
    }
};

Calendar::Calendar(std::string_view timeZoneID, std::string_view locale) : impl_(std::make_unique<Impl>()) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale = locale.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(locale).c_str());
    impl_->calendar.reset(icu::Calendar::createInstance(makeZone(timeZoneID).release(), icuLocale, status));
    if (U_FAILURE(status)) impl_->calendar.reset();
}

Calendar::~Calendar() = default;
Calendar::Calendar(Calendar&&) noexcept = default;
Calendar& Calendar::operator=(Calendar&&) noexcept = default;

// UCAL_YEAR is the year of the calendar's era: 2567 for a 2024 date under th_TH.
std::optional<CalendarDay> Calendar::day(Date date) const {
    const auto calendar = impl_ ? impl_->at(date) : nullptr;
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    CalendarDay day;
    day.year = calendar->get(UCAL_YEAR, status);
    day.month = calendar->get(UCAL_MONTH, status) + 1;  // ICU counts months from 0
    day.day = calendar->get(UCAL_DATE, status);
    // A failed get leaves status failed through the later gets, so one check covers all three
    // fields.
    if (U_FAILURE(status)) return std::nullopt;
    return day;
}

std::optional<std::int64_t> Calendar::daysBetween(Date from, Date to) const {
    // The local Julian day numbers the days whatever the calendar, and stays
    // whole across daylight-saving changes, where counting hours would not.
    if (!impl_) return std::nullopt;
    const auto start = impl_->at(from);
    const auto end = impl_->at(to);
    if (!start || !end) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const std::int64_t first = start->get(UCAL_JULIAN_DAY, status);
    const std::int64_t last = end->get(UCAL_JULIAN_DAY, status);
    if (U_FAILURE(status)) return std::nullopt;
    // In New York, 2024-03-10T04:30Z is 23:30 on the 9th and 05:30Z is 00:30 on the 10th, so the
    // Julian days differ by 1.
    return last - first;
}

// Builds and discards a formatter on every call.
std::string formatDate(Date date, std::string_view pattern, std::string_view timeZoneID, std::string_view locale) {
    return DateFormatter(pattern, locale, timeZoneID).format(date);
}

std::string iso8601String(Date date, bool fractionalSeconds) {
    const auto millis = std::chrono::floor<std::chrono::milliseconds>(date.time_since_epoch()).count();
    // Floor division, so times before 1970 fall into the earlier second and day. For -1 s:
    // millis=-1000, so seconds=-1, days=-1 and secondOfDay=86399, giving 1969-12-31T23:59:59.
    const std::int64_t seconds = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    const int millisPart = static_cast<int>(millis - seconds * 1000);
    const std::int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    const std::int64_t secondOfDay = seconds - days * 86400;
    const Civil civil = civilFromDays(days);
    std::array<char, 64> buffer{};
    int n = std::snprintf(buffer.data(), buffer.size(), "%04lld-%02u-%02uT%02lld:%02lld:%02lld",
                          static_cast<long long>(civil.year), civil.month, civil.day,
                          static_cast<long long>(secondOfDay / 3600), static_cast<long long>(secondOfDay / 60 % 60),
                          static_cast<long long>(secondOfDay % 60));
    std::string out(buffer.data(), static_cast<std::size_t>(n));
    if (fractionalSeconds) {
        n = std::snprintf(buffer.data(), buffer.size(), ".%03d", millisPart);
        out.append(buffer.data(), static_cast<std::size_t>(n));
    }
    // The output is always UTC, so the designator is fixed.
    out += 'Z';
    return out;
}

// Fields have fixed widths. The date and time may be separated by "T", "t" or a space, and a zone
// designator is required.
std::optional<Date> parseISO8601(std::string_view text) {
    std::size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, pos, 4, year) || !expect(text, pos, '-') || !readDigits(text, pos, 2, month) ||
        !expect(text, pos, '-') || !readDigits(text, pos, 2, day)) {
        return std::nullopt;
    }
    if (!(expect(text, pos, 'T') || expect(text, pos, 't') || expect(text, pos, ' '))) return std::nullopt;
    if (!readDigits(text, pos, 2, hour) || !expect(text, pos, ':') || !readDigits(text, pos, 2, minute) ||
        !expect(text, pos, ':') || !readDigits(text, pos, 2, second)) {
        return std::nullopt;
    }
    double fraction = 0;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        double scale = 0.1;
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            fraction += (text[pos] - '0') * scale;
            scale /= 10;
            ++pos;
        }
        // A separator with no digits after it, as in "32.Z", is rejected.
        if (pos == start) return std::nullopt;
    }
    int offsetSeconds = 0;
    if (pos < text.size() && (text[pos] == 'Z' || text[pos] == 'z')) {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int oh = 0, om = 0;
        if (!readDigits(text, pos, 2, oh)) return std::nullopt;
        // The colon is optional, so "+05:30" and "+0530" both read.
        expect(text, pos, ':');
        if (!readDigits(text, pos, 2, om)) return std::nullopt;
        if (oh > 23 || om > 59) return std::nullopt;
        // The offset is subtracted later: for "-03:00" it is -10800, so 10:16:32 local becomes
        // 13:16:32 UTC.
        offsetSeconds = sign * (oh * 3600 + om * 60);
    } else {
        return std::nullopt;
    }
    // Trailing text such as "Zjunk" is rejected.
    if (pos != text.size()) return std::nullopt;
    // February is allowed 29 days here; the leap-year check below rejects 29 in other years (2025
    // fails, 2024 and 2000 pass, 1900 fails).
    static constexpr std::array<int, 12> kMonthDays{31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kMonthDays[static_cast<std::size_t>(month - 1)] || hour > 23 ||
        minute > 59 || second > 60) {
        return std::nullopt;
    }
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap) return std::nullopt;
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const double seconds =
        static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second - offsetSeconds) + fraction;
    return dateFromSecondsSince1970(seconds);
}

std::string currentTimeZoneID() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    icu::UnicodeString id;
    // The host zone's id is converted from ICU's UTF-16 string to UTF-8.
    zone->getID(id);
    std::string utf8;
    id.toUTF8String(utf8);
    return utf8;
}

}  // namespace kelo::text
