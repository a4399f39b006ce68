#include "core/support/Date.hpp"

#include "core/support/NumericCast.hpp"

#include <ctime>

namespace kelo {

namespace {
using Micro = std::chrono::microseconds;

// A whole number of microseconds as the time point's own (finer) unit, or
// nothing when it does not fit: 2^63 microseconds overflow nanoseconds.
std::optional<Date::duration> fittingDuration(double seconds) {
    const std::optional<std::int64_t> micros = checkedInt64(seconds * 1e6);
    if (!micros) return std::nullopt;
    constexpr std::int64_t limit = std::chrono::duration_cast<Micro>(Date::duration::max()).count();
    if (*micros > limit || *micros < -limit) return std::nullopt;
    return std::chrono::duration_cast<Date::duration>(Micro(*micros));
}
}  // namespace

Date currentDate() {
    return std::chrono::system_clock::now();
}

double systemUptime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double secondsSince1970(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

std::optional<Date> dateFromSecondsSince1970(double seconds) {
    const std::optional<Date::duration> since = fittingDuration(seconds);
    if (!since) return std::nullopt;
    return Date(*since);
}

double secondsBetween(Date from, Date to) {
    return std::chrono::duration<double>(to - from).count();
}

Date addingSeconds(Date date, double seconds) {
    const std::optional<Date::duration> delta = fittingDuration(seconds);
    Date::rep sum = 0;
    if (!delta || __builtin_add_overflow(date.time_since_epoch().count(), delta->count(), &sum)) return date;
    return Date(Date::duration(sum));
}

}  // namespace kelo
