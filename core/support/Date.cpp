#include "core/support/Date.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cstdint>
#include <ctime>

namespace kelo {

namespace {

using Micro = std::chrono::microseconds;

// A date counts nanoseconds in 64 bits, about 292 years either side of 1970;
// the range is checked in the unit the date keeps, not in microseconds.
constexpr std::int64_t kMaxMicros = std::chrono::duration_cast<Micro>(Date::duration::max()).count();
constexpr std::int64_t kMinMicros = std::chrono::duration_cast<Micro>(Date::duration::min()).count();

// The nearest whole microsecond: a date written as seconds in a double and
// read back comes back as itself (truncating would lose one in eight).
// Within a few microseconds past either end counts as the end, because a
// double cannot hold the last microseconds of the range exactly.
std::optional<Date::duration> durationFromSeconds(double seconds) {
    constexpr std::int64_t kSlack = 8;
    const auto micros = roundedInt64(seconds * 1e6);
    if (!micros || *micros > kMaxMicros + kSlack || *micros < kMinMicros - kSlack) return std::nullopt;
    return std::chrono::duration_cast<Date::duration>(Micro(std::clamp(*micros, kMinMicros, kMaxMicros)));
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
    const auto since = durationFromSeconds(seconds);
    if (!since) return std::nullopt;
    return Date(*since);
}

double secondsBetween(Date from, Date to) {
    Date::rep difference = 0;
    if (__builtin_sub_overflow(to.time_since_epoch().count(), from.time_since_epoch().count(), &difference)) {
        return secondsSince1970(to) - secondsSince1970(from);
    }
    return std::chrono::duration<double>(Date::duration(difference)).count();
}

Date addingSeconds(Date date, double seconds) {
    const auto step = durationFromSeconds(seconds);
    if (!step) return date;
    Date::rep sum = 0;
    if (__builtin_add_overflow(date.time_since_epoch().count(), step->count(), &sum)) return date;
    return Date(Date::duration(sum));
}

}  // namespace kelo
