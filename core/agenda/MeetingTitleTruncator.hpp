#pragma once

#include "core/agenda/MeetingBarSettings.hpp"

#include <string>
#include <string_view>

namespace kelo {

// Meeting titles cut down for the menu bar and the alerts. Lengths count
// user-perceived characters.
namespace MeetingTitleTruncator {

inline constexpr int defaultMax = 18;

struct ClosedRange {
    int lowerBound;
    int upperBound;
};
// Limits outside it are clamped into it: the range the settings offer.
inline constexpr ClosedRange allowedRange{static_cast<int>(MeetingBarSettings::titleMaxCharsMin),
                                          static_cast<int>(MeetingBarSettings::titleMaxCharsMax)};

// Blanks and line breaks collapsed to single spaces and trimmed, "(sem título)"
// when nothing is left; a title longer than `maxChars` (clamped to 8...40)
// keeps its first maxChars - 1 characters, without trailing spaces, plus "…".
// Broken UTF-8 is repaired first.
std::string truncate(std::string_view title, int maxChars = defaultMax);

}  // namespace MeetingTitleTruncator

}  // namespace kelo
