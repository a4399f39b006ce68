/*
 * Joins the truncated title and the short remaining-time form of the seconds from now until start
 * with a middle dot.
 */
#include "core/agenda/MenuBarMeetingText.hpp"

#include "core/agenda/RemainingTimeFormatter.hpp"

namespace kelo::MenuBarMeetingText {

std::string make(std::string_view title, Date start, Date now, int maxTitleChars) {
    return MeetingTitleTruncator::truncate(title, maxTitleChars) + " \u00b7 " +
           RemainingTimeFormatter::shortForm(secondsBetween(now, start));
}

}  // namespace kelo::MenuBarMeetingText
