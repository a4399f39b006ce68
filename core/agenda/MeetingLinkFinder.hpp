#pragma once

#include "core/agenda/MeetingLink.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Finds video-meeting addresses in an event's free text. Finding is broader
// than opening: http links and look-alike hosts are reported too, and only
// MeetingLinkValidator decides what may be opened.
namespace MeetingLinkFinder {

struct Pattern {
    MeetingProvider provider;
    std::string source;  // ICU syntax, matched case-insensitively
};

// The six patterns in the order they are tried: two for Google Meet, one for
// Zoom, three for Teams.
const std::vector<Pattern>& patterns();

// The longest run of host characters Zoom's pattern takes before the Zoom
// domain: the longest a DNS name can be. Unbounded, every "https://" before a
// long run that never reaches the domain would scan to its end and back.
inline constexpr std::size_t maxZoomHostPrefix = 253;

// Every link in the fields, in field order, then pattern order, then position;
// trailing ".,;:!?" trimmed; a text already reported is not reported again.
std::vector<MeetingLink> find(const std::vector<EventField>& fields);
std::optional<MeetingLink> first(const std::vector<EventField>& fields);

}  // namespace MeetingLinkFinder

}  // namespace kelo
