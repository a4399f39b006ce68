#pragma once

#include "core/agenda/MeetingSample.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <vector>

namespace kelo {

// The meeting the menu bar and the alerts talk about.
namespace NextMeetingSelector {

// A meeting stays the next one for its first ten minutes.
inline constexpr double graceAfterStart = 600;

// The first eligible meeting (see MeetingFilter) that began less than
// `graceAfterStart` seconds ago or has not begun, and starts no later than
// now plus the look-ahead (one of the offered hours, else 4).
std::optional<MeetingSample> next(const std::vector<MeetingSample>& samples, Date now, int lookaheadHours);

}  // namespace NextMeetingSelector

}  // namespace kelo
