#pragma once

#include "Kelo/platform/CalendarStore.hpp"

#include <chrono>
#include <libical/ical.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The calendar reader's work on one parsed VCALENDAR: its events' times and
// zones, recurrences, overrides and fields, as the occurrences in a window.
// On the reader's one queue only (libical's zone cache is process-wide).
namespace kelo::icalendar {

// Adds to `out` the occurrences of `calendar`'s events that overlap [from, to);
// what it cuts or skips is said in `problems`. `seenIDs`, `stepsLeft` and
// `ruleDeadline` belong to the whole read and are shared by its files.
void readOccurrences(icalcomponent* calendar, Date from, Date to, const std::vector<std::string>& addresses,
                     std::set<std::string>& seenIDs, int& stepsLeft, std::chrono::steady_clock::time_point ruleDeadline,
                     CalendarReading& out, std::vector<std::string>& problems);

// How deep the BEGIN lines of `text` nest: libical frees components
// recursively, so a file nested deeper than any calendar needs is refused.
int nestingDepth(std::string_view text);

// ASCII case-insensitive comparison and lower case, as iCalendar names are.
bool iequals(std::string_view a, std::string_view b);
std::string lowered(std::string_view s);

}  // namespace kelo::icalendar
