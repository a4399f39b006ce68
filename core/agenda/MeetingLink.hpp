#pragma once

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

enum class MeetingProvider { googleMeet, zoom, teams };

inline constexpr std::array<MeetingProvider, 3> allMeetingProviders = {MeetingProvider::googleMeet,
                                                                       MeetingProvider::zoom, MeetingProvider::teams};

// The stored text, which is also the name shown to the user: "Google Meet", "Zoom", "Microsoft Teams".
std::string_view toString(MeetingProvider provider);
std::optional<MeetingProvider> meetingProviderFromString(std::string_view text);

// One meeting address found in an event: the provider whose pattern found
// it, the text as found (trailing punctuation trimmed) and the event field
// it stood in, as the caller named it.
struct MeetingLink {
    MeetingProvider provider = MeetingProvider::googleMeet;
    std::string url;
    std::string field;

    bool operator==(const MeetingLink&) const = default;
};

// An event's free-text field as handed to the link finder: "url", "notes",
// "location", "structuredLocation", ... An absent text is skipped.
struct EventField {
    std::string name;
    std::optional<std::string> text;

    bool operator==(const EventField&) const = default;
};

// JSON: the provider as its text; MeetingLink as {"provider", "url", "field"}
// in that order. Reading (from plain JSON, see JSONInput) throws
// nlohmann::json::exception on a missing key, a wrong type or an unknown provider.
void to_json(nlohmann::ordered_json& j, MeetingProvider provider);
void from_json(const nlohmann::json& j, MeetingProvider& provider);
void to_json(nlohmann::ordered_json& j, const MeetingLink& link);
void from_json(const nlohmann::json& j, MeetingLink& link);

}  // namespace kelo
