/*
 * Formats the distance between two moments with ICU, using a short-style RelativeDateTimeFormatter
 * and a Calendar in the chosen zone, both held in Impl. localizedString sets the calendar to the
 * reference moment. It then steps from years down to seconds until one field differs, and formats
 * that signed count with its unit.
 */
#include "core/text/RelativeDateFormatter.hpp"

#include <array>
#include <cmath>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

namespace kelo::text {

struct RelativeDateFormatter::Impl {
    std::unique_ptr<icu::RelativeDateTimeFormatter> formatter;
    std::unique_ptr<icu::Calendar> calendar;
};

namespace {

UDate toUDate(Date date) {
    // UDate counts milliseconds since 1970 as a double, so any finer part of the date is dropped.
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count());
}

}  // namespace

RelativeDateFormatter::RelativeDateFormatter(std::string_view locale, std::string_view timeZoneID)
    : impl_(std::make_unique<Impl>()) {
    const icu::Locale icuLocale(std::string(locale).c_str());
    UErrorCode status = U_ZERO_ERROR;
    impl_->formatter = std::make_unique<icu::RelativeDateTimeFormatter>(icuLocale, nullptr, UDAT_STYLE_SHORT,
                                                                        UDISPCTX_CAPITALIZATION_NONE, status);
    // A null formatter or calendar makes localizedString return an empty string.
    if (U_FAILURE(status)) impl_->formatter.reset();
    icu::TimeZone* zone = timeZoneID.empty()
                              ? icu::TimeZone::createDefault()
                              : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
                                    icu::StringPiece(timeZoneID.data(), static_cast<int32_t>(timeZoneID.size()))));
    // ICU calls do nothing if status already holds an error, so status is reset before the
    // calendar is made.
    status = U_ZERO_ERROR;
    impl_->calendar.reset(icu::Calendar::createInstance(zone, icuLocale, status));  // adopts the zone
    if (U_FAILURE(status)) impl_->calendar.reset();
}

RelativeDateFormatter::~RelativeDateFormatter() = default;
RelativeDateFormatter::RelativeDateFormatter(RelativeDateFormatter&&) noexcept = default;
RelativeDateFormatter& RelativeDateFormatter::operator=(RelativeDateFormatter&&) noexcept = default;

std::string RelativeDateFormatter::localizedString(Date date, Date relativeTo) const {
    if (!impl_->formatter || !impl_->calendar) return {};
    struct Step {
        UCalendarDateFields field;
        URelativeDateTimeUnit unit;
    };
    static constexpr std::array<Step, 7> steps = {{
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
        {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
        {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    }};
    icu::Calendar& calendar = *impl_->calendar;
    UErrorCode status = U_ZERO_ERROR;
    // Calling setTime on every call discards the position left by the previous call's
    // fieldDifference, so calls do not affect one another. This change inside a const method is
    // why the class is not thread-safe.
    calendar.setTime(toUDate(relativeTo), status);
    const UDate target = toUDate(date);
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    // Each difference moves the calendar on by whole units, so the next field
    // counts only what is left.
    for (const Step& step : steps) {
        // fieldDifference truncates toward zero. For a date 61 seconds earlier, the minute
        // difference is -1 and the leftover second is dropped, giving "há 1 min.".
        const int32_t difference = calendar.fieldDifference(target, step.field, status);
        if (U_FAILURE(status)) return {};
        if (difference != 0) {
            offset = difference;
            unit = step.unit;
            break;
        }
    }
    icu::UnicodeString text;
    // If every field differs by zero, the offset stays at 0 seconds. formatNumeric keeps the
    // number even for one day, giving "em 1 dia".
    impl_->formatter->formatNumeric(offset, unit, text, status);
    if (U_FAILURE(status)) return {};
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace kelo::text
