#include "core/agenda/NextMeetingSelector.hpp"

#include "core/agenda/MeetingFilter.hpp"

namespace kelo::NextMeetingSelector {

namespace {

int effectiveLookahead(int hours) {
    switch (hours) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 12:
            return hours;
        default:
            return defaultLookaheadHours;
    }
}

}  // namespace

std::optional<MeetingSample> next(const std::vector<MeetingSample>& samples, Date now, int lookaheadHours) {
    const double horizon = effectiveLookahead(lookaheadHours) * 3600.0;
    // Compared as seconds from now, so a start at either end of the date range cannot overflow.
    for (MeetingSample& sample : MeetingFilter::eligible(samples, now)) {
        const double untilStart = secondsBetween(now, sample.start);
        if (untilStart > -graceAfterStart && untilStart <= horizon) return std::move(sample);
    }
    return std::nullopt;
}

}  // namespace kelo::NextMeetingSelector
