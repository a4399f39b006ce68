/*
 * Keeps the meeting bar settings within the values the app offers and converts them to and from
 * JSON. The constructor and clamped() snap lookahead and lead to their allowed lists and bound the
 * title length. decode reads a stored object strictly but leaves the numbers unclamped. to_json
 * and from_json connect encode and decode to nlohmann's conversions.
 */
#include "core/agenda/MeetingBarSettings.hpp"

#include "core/settings/JSONFields.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// Linear search over the short list of allowed values.
template <std::size_t N>
bool isAllowed(const std::array<std::int64_t, N>& allowed, std::int64_t value) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

}  // namespace

// Each number is clamped here, so any constructed value already satisfies clamped().
MeetingBarSettings::MeetingBarSettings(bool showTextInMenuBar, std::int64_t lookaheadHours, std::int64_t titleMaxChars,
                                       bool alertsEnabled, std::int64_t leadMinutes)
    : showTextInMenuBar(showTextInMenuBar),
      lookaheadHours(clampLookahead(lookaheadHours)),
      titleMaxChars(clampTitleMaxChars(titleMaxChars)),
      alertsEnabled(alertsEnabled),
      leadMinutes(clampLead(leadMinutes)) {}

// Goes through the clamping constructor, so clamping an already clamped value changes nothing.
MeetingBarSettings MeetingBarSettings::clamped() const {
    return MeetingBarSettings(showTextInMenuBar, lookaheadHours, titleMaxChars, alertsEnabled, leadMinutes);
}

// An exact match is kept and anything else becomes 5: 10 stays 10, while 3 or 7 become 5.
std::int64_t MeetingBarSettings::clampLead(std::int64_t minutes) {
    return isAllowed(allowedLeadMinutes, minutes) ? minutes : defaultLeadMinutes;
}

// 3 hours is not in the list and becomes 4.
std::int64_t MeetingBarSettings::clampLookahead(std::int64_t hours) {
    return isAllowed(allowedLookaheadHours, hours) ? hours : defaultLookaheadHours;
}

// A bound rather than a list: 100 becomes 40 and 0 or INT64_MIN becomes 8.
std::int64_t MeetingBarSettings::clampTitleMaxChars(std::int64_t chars) {
    return std::clamp(chars, titleMaxCharsMin, titleMaxCharsMax);
}

// ordered_json keeps the keys in the order written here, which the encoding test relies on.
nlohmann::ordered_json MeetingBarSettingsJSON::encode(const MeetingBarSettings& settings) {
    return {{"showTextInMenuBar", settings.showTextInMenuBar},
            {"lookaheadHours", settings.lookaheadHours},
            {"titleMaxChars", settings.titleMaxChars},
            {"alertsEnabled", settings.alertsEnabled},
            {"leadMinutes", settings.leadMinutes}};
}

std::optional<MeetingBarSettings> MeetingBarSettingsJSON::decode(const nlohmann::json& value) {
    const auto showText = JSONFields::boolean(JSONFields::find(value, "showTextInMenuBar"));
    const auto lookahead = JSONFields::integer(JSONFields::find(value, "lookaheadHours"));
    const auto titleMax = JSONFields::integer(JSONFields::find(value, "titleMaxChars"));
    const auto alerts = JSONFields::boolean(JSONFields::find(value, "alertsEnabled"));
    const auto lead = JSONFields::integer(JSONFields::find(value, "leadMinutes"));
    // One missing key or wrong type rejects the whole record.
    if (!showText || !lookahead || !titleMax || !alerts || !lead) return std::nullopt;
    // Read as stored: the store's sanitizer clamps.
    MeetingBarSettings settings;
    settings.showTextInMenuBar = *showText;
    settings.lookaheadHours = *lookahead;
    settings.titleMaxChars = *titleMax;
    settings.alertsEnabled = *alerts;
    settings.leadMinutes = *lead;
    return settings;
}

void to_json(nlohmann::ordered_json& json, const MeetingBarSettings& settings) {
    json = MeetingBarSettingsJSON::encode(settings);
}

void from_json(const nlohmann::json& json, MeetingBarSettings& settings) {
    auto decoded = MeetingBarSettingsJSON::decode(json);
    // Error 302 is nlohmann's type-error code. decode's optional becomes an exception so
    // nlohmann's get<> can report it.
    if (!decoded) throw nlohmann::json::type_error::create(302, "not a meeting settings record", &json);
    settings = *decoded;
}

}  // namespace kelo
