/*
 * Selects timed, unfinished events within a horizon of seconds from now, sorts them by start, caps
 * them at a limit and turns each into a list row with its first meeting link. A separate function
 * renders a start as "agora", "em … min/h" or "há … min" relative to now.
 */
#include "core/agenda/UpcomingEvents.hpp"

#include "core/agenda/MeetingLinkFinder.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kelo::UpcomingEvents {

std::vector<UpcomingEvent> pick(const std::vector<EventSample>& samples, Date now, double horizon, int limit) {
    // A zero or negative limit returns empty before any scan, which also keeps the later size_t
    // cast from meeting a negative value.
    if (limit <= 0) return {};
    // A NaN horizon would fail every comparison. As 0, it keeps only events starting at or before
    // now.
    if (std::isnan(horizon)) horizon = 0;
    std::vector<const EventSample*> kept;
    for (const EventSample& sample : samples) {
        // Seconds from now, so an infinite horizon or a start at the end of the date range needs no date arithmetic.
        if (!sample.isAllDay && sample.end > now && secondsBetween(now, sample.start) <= horizon) {
            kept.push_back(&sample);
        }
    }
    // stable_sort keeps input order among equal starts. With d@900, b@300, c@300 and a@60, the
    // result is a, b, c, d.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const EventSample* a, const EventSample* b) { return a->start < b->start; });
    // Trimming after the sort keeps the earliest `limit` events, not the first ones read.
    if (kept.size() > static_cast<std::size_t>(limit)) kept.resize(static_cast<std::size_t>(limit));

    std::vector<UpcomingEvent> events;
    events.reserve(kept.size());
    for (const EventSample* sample : kept) {
        events.push_back(
            {sample->id, sample->title, sample->start, sample->end, MeetingLinkFinder::first(sample->fields)});
    }
    return events;
}

std::string relativeText(Date start, Date now) {
    // A date spans about ±292 years, so its minutes always fit.
    const std::int64_t minutes = roundedInt64(secondsBetween(now, start) / 60).value_or(0);
    if (minutes == 0) return "agora";
    // Past starts are never split into hours: -7500 s is "há 125 min".
    if (minutes < 0) return "há " + text::formatInteger(-minutes) + " min";
    if (minutes < 60) return "em " + text::formatInteger(minutes) + " min";
    const std::int64_t hours = minutes / 60;
    const std::int64_t rest = minutes % 60;
    if (rest == 0) return "em " + text::formatInteger(hours) + " h";
    // 3900 s is 65 min, so hours 1 and rest 5, written "em 1 h 05 min". A whole hour drops the
    // minutes.
    return "em " + text::formatInteger(hours) + " h " + (rest < 10 ? "0" : "") + text::formatInteger(rest) + " min";
}

}  // namespace kelo::UpcomingEvents
