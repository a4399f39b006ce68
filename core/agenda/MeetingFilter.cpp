/*
 * Decides which calendar samples count as announceable meetings and returns those in a fixed
 * order. eligible applies isEligible to each sample and copies the survivors. It sorts them by
 * start, with id breaking ties.
 */
#include "core/agenda/MeetingFilter.hpp"

#include <algorithm>

namespace kelo::MeetingFilter {

bool isEligible(const MeetingSample& sample, Date now) {
    if (sample.isAllDay || sample.isCanceled) return false;
    if (sample.attendance == MeetingAttendance::declined) return false;
    if (!sample.link) return false;
    // The end must be strictly after now.
    if (!(sample.end > now)) return false;
    return !(sample.end < sample.start);
}

std::vector<MeetingSample> eligible(const std::vector<MeetingSample>& samples, Date now) {
    std::vector<MeetingSample> kept;
    for (const MeetingSample& sample : samples) {
        if (isEligible(sample, now)) kept.push_back(sample);
    }
    // The id tie-break fixes the order of equal starts whatever the input order.
    std::stable_sort(kept.begin(), kept.end(), [](const MeetingSample& a, const MeetingSample& b) {
        if (a.start != b.start) return a.start < b.start;
        return a.id < b.id;
    });
    return kept;
}

}  // namespace kelo::MeetingFilter
