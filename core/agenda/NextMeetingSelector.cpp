#include "core/agenda/NextMeetingSelector.hpp"

#include "core/agenda/MeetingBarSettings.hpp"
#include "core/agenda/MeetingFilter.hpp"

namespace kelo::NextMeetingSelector {

std::optional<MeetingSample> next(const std::vector<MeetingSample>& samples, Date now, int lookaheadHours) {
    const double horizon = static_cast<double>(MeetingBarSettings::clampLookahead(lookaheadHours)) * 3600;
    // Compared as seconds from now, so a start at either end of the date range cannot overflow.
    for (MeetingSample& sample : MeetingFilter::eligible(samples, now)) {
        const double untilStart = secondsBetween(now, sample.start);
        if (untilStart > -graceAfterStart && untilStart <= horizon) return std::move(sample);
    }
    return std::nullopt;
}

}  // namespace kelo::NextMeetingSelector
