#pragma once

#include "core/agenda/MeetingSample.hpp"
#include "core/support/Date.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One meeting notification to deliver.
struct PlannedAlert {
    std::string identifier;
    Date fireDate{};
    std::string title;
    std::string body;  // the provider's name
    std::string url;  // opened when the notification is clicked

    bool operator==(const PlannedAlert&) const = default;
};

// Which meeting notifications should exist, and what to change in the pending
// ones to get there. Identifiers are deterministic, so an unchanged plan
// leaves the pending requests alone and a change replaces only what it touches.
namespace MeetingAlertPlanner {

inline constexpr std::string_view identifierPrefix = "kelo.meeting.";
inline constexpr std::string_view categoryIdentifier = "kelo.meeting.category";
inline constexpr std::string_view joinActionIdentifier = "kelo.meeting.join";
inline constexpr int systemPendingLimit = 64;
inline constexpr int defaultMaxPending = 40;
inline constexpr double defaultHorizon = 172800;  // 48 hours

struct Diff {
    std::vector<std::string> remove;  // owned pending identifiers no longer planned, sorted
    std::vector<PlannedAlert> add;  // planned alerts not yet pending, in planned order

    bool operator==(const Diff&) const = default;
};

// Alerts for the eligible meetings with a link that start within `horizon`
// seconds (NaN reads as 0), `leadMinutes` before the start (one of the leads
// the settings offer, else 5), when that moment is more than a second away;
// by fire date, then identifier; one per identifier; at most `maxPending`
// clamped to 0...64.
std::vector<PlannedAlert> plan(const std::vector<MeetingSample>& samples, Date now, int leadMinutes, int maxPending,
                               double horizon);

// Only identifiers with the meeting prefix are ever removed: other features'
// requests are not ours.
Diff diff(const std::vector<std::string>& pending, const std::vector<PlannedAlert>& planned);

// "kelo.meeting.<hash of id>.<start in whole seconds since 1970, toward
// zero>.<lead>.<hash of title "|" url>".
std::string identifier(const MeetingSample& sample, int leadMinutes);

// "<title cut to 40> começa em <lead> min".
std::string alertTitle(std::string_view eventTitle, int leadMinutes);

}  // namespace MeetingAlertPlanner

}  // namespace kelo
