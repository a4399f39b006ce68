#pragma once

#include "core/agenda/MeetingSample.hpp"
#include "core/support/Date.hpp"

#include <vector>

namespace kelo {

// Which calendar events are meetings worth announcing.
namespace MeetingFilter {

// Not all-day, not cancelled, not declined, with a link, not ended (an end
// equal to now has ended) and not inverted (a zero-length event passes).
bool isEligible(const MeetingSample& sample, Date now);

// The eligible samples by start, equal starts by id.
std::vector<MeetingSample> eligible(const std::vector<MeetingSample>& samples, Date now);

}  // namespace MeetingFilter

}  // namespace kelo
