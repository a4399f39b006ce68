#pragma once

#include "core/agenda/MeetingLink.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// One calendar occurrence as read, before any filtering. Two samples are the
// same event when id, title, start, end and all-day agree; the free-text
// fields take no part.
struct EventSample {
    std::string id;
    std::string title;
    Date start{};
    Date end{};
    bool isAllDay = false;
    std::vector<EventField> fields;  // searched for meeting links, in this order

    bool operator==(const EventSample& other) const {
        return id == other.id && title == other.title && start == other.start && end == other.end &&
               isAllDay == other.isAllDay;
    }
};

// One row of the Agenda list.
struct UpcomingEvent {
    std::string id;
    std::string title;
    Date start{};
    Date end{};
    std::optional<MeetingLink> link;  // the first link of the sample's fields

    bool operator==(const UpcomingEvent&) const = default;
};

// The few timed events about to happen or in progress, with their relative times.
namespace UpcomingEvents {

// Timed events that have not ended and start within `horizon` seconds
// (a start exactly at its end counts; NaN reads as 0), by start, equal starts
// in input order, at most `limit` (a negative limit keeps none). Cancellation
// and attendance do not matter here.
std::vector<UpcomingEvent> pick(const std::vector<EventSample>& samples, Date now, double horizon, int limit);

// "agora", "em 5 min", "há 3 min", "em 1 h", "em 1 h 05 min": whole minutes,
// halves away from zero.
std::string relativeText(Date start, Date now);

}  // namespace UpcomingEvents

}  // namespace kelo
