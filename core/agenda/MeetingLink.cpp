/*
 * Maps meeting providers to their display text and back, and moves MeetingLink values in and out
 * of JSON. The JSON functions reuse toString and meetingProviderFromString, so the spellings
 * written and the spellings read always match.
 */
#include "core/agenda/MeetingLink.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string_view toString(MeetingProvider provider) {
    switch (provider) {
        case MeetingProvider::googleMeet:
            return "Google Meet";
        case MeetingProvider::zoom:
            return "Zoom";
        case MeetingProvider::teams:
            return "Microsoft Teams";
    }
    // Reached only for a value outside the three cases, such as one cast from an integer.
    return "Google Meet";
}

std::optional<MeetingProvider> meetingProviderFromString(std::string_view text) {
    return enumFromString<MeetingProvider>(text, allMeetingProviders);
}

void to_json(nlohmann::ordered_json& j, MeetingProvider provider) {
    j = std::string(toString(provider));
}

void from_json(const nlohmann::json& j, MeetingProvider& provider) {
    const auto found = meetingProviderFromString(j.get_ref<const std::string&>());
    if (!found) throw nlohmann::json::other_error::create(501, "unknown meeting provider", &j);
    provider = *found;
}

void to_json(nlohmann::ordered_json& j, const MeetingLink& link) {
    j = nlohmann::ordered_json::object();
    j["provider"] = link.provider;
    j["url"] = link.url;
    j["field"] = link.field;
}

void from_json(const nlohmann::json& j, MeetingLink& link) {
    // Filled in a local first and moved in at the end, so a throw on any key leaves link
    // unchanged.
    MeetingLink read;
    j.at("provider").get_to(read.provider);
    j.at("url").get_to(read.url);
    j.at("field").get_to(read.field);
    link = std::move(read);
}

}  // namespace kelo
