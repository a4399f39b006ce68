#include "core/support/Date.hpp"

#include "core/support/NumericCast.hpp"

#include <ctime>

namespace kelo {

namespace {
using Micro = std::chrono::microseconds;
}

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
    auto micros = checkedInt64(seconds * 1e6);
    if (!micros) return std::nullopt;
    return Date(std::chrono::duration_cast<Date::duration>(Micro(*micros)));
}

double secondsBetween(Date from, Date to) {
    return std::chrono::duration<double>(to - from).count();
}

Date addingSeconds(Date date, double seconds) {
    auto micros = checkedInt64(seconds * 1e6);
    if (!micros) return date;
    return date + std::chrono::duration_cast<Date::duration>(Micro(*micros));
}

}  // namespace kelo
