#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>

namespace kelo {

// A point in wall-clock time.
using Date = std::chrono::system_clock::time_point;

// Clocks are passed in so rules can be tested with fixed times.
using DateClock = std::function<Date()>;
// Seconds since boot, monotonic; never jumps with the wall clock.
using UptimeClock = std::function<double()>;

Date currentDate();
double systemUptime();

// Seconds since 1970 as a double, the way intervals are kept.
double secondsSince1970(Date date);
// Absent for NaN, infinities and values outside what a Date holds (about the
// years 1677 to 2262); rounded to the nearest microsecond.
std::optional<Date> dateFromSecondsSince1970(double seconds);

// Seconds from `from` to `to` (negative when `to` is earlier).
double secondsBetween(Date from, Date to);
// `date` moved by a finite number of seconds; a non-finite step, or one that
// leaves the range a Date holds, gives `date` unchanged.
Date addingSeconds(Date date, double seconds);

}  // namespace kelo
