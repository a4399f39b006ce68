#pragma once

#include "core/agenda/MeetingTitleTruncator.hpp"
#include "core/support/Date.hpp"

#include <string>
#include <string_view>

namespace kelo {

namespace MenuBarMeetingText {

// The cut-down title, " · " and the short time left: "Daily · 5 min"; a
// meeting that has begun shows "agora".
std::string make(std::string_view title, Date start, Date now, int maxTitleChars = MeetingTitleTruncator::defaultMax);

}  // namespace MenuBarMeetingText

}  // namespace kelo
