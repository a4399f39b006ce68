#include "core/support/Date.hpp"

#include "core/support/NumericCast.hpp"

#include <ctime>
#include <limits>

namespace kelo {

namespace {

using Micro = std::chrono::microseconds;

// Microseconds as a Date duration (nanoseconds here), or nothing when the
// finer unit cannot hold them: the cast would overflow.
std::optional<Date::duration> checkedDuration(double seconds) {
    auto micros = checkedInt64(seconds * 1e6);
    if (!micros) return std::nullopt;
    constexpr auto ratio = std::chrono::duration_cast<Date::duration>(Micro(1)).count();
    constexpr auto limit = std::numeric_limits<Date::rep>::max() / ratio;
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
    const auto duration = checkedDuration(seconds);
    if (!duration) return std::nullopt;
    return Date(*duration);
}

double secondsBetween(Date from, Date to) {
    return std::chrono::duration<double>(to - from).count();
}

Date addingSeconds(Date date, double seconds) {
    const auto duration = checkedDuration(seconds);
    if (!duration) return date;
    // Past either end of what a Date holds, the date stays as it was.
    if (*duration > Date::duration::zero() && date > Date::max() - *duration) return date;
    if (*duration < Date::duration::zero() && date < Date::min() - *duration) return date;
    return date + *duration;
}

}  // namespace kelo
