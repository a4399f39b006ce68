#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace kelo {

// The menu-bar meeting text and meeting alerts, as the user set them.
struct MeetingBarSettings {
    static constexpr std::array<std::int64_t, 4> allowedLeadMinutes = {1, 2, 5, 10};
    static constexpr std::array<std::int64_t, 5> allowedLookaheadHours = {1, 2, 4, 8, 12};
    static constexpr std::int64_t defaultLeadMinutes = 5;
    static constexpr std::int64_t defaultLookaheadHours = 4;
    static constexpr std::int64_t titleMaxCharsMin = 8;
    static constexpr std::int64_t titleMaxCharsMax = 40;

    bool showTextInMenuBar = true;
    std::int64_t lookaheadHours = defaultLookaheadHours;
    std::int64_t titleMaxChars = 18;
    bool alertsEnabled = false;
    std::int64_t leadMinutes = defaultLeadMinutes;

    MeetingBarSettings() = default;
    // The numbers go through the same rules as clamped().
    MeetingBarSettings(bool showTextInMenuBar, std::int64_t lookaheadHours, std::int64_t titleMaxChars,
                       bool alertsEnabled, std::int64_t leadMinutes);

    // Lookahead and lead snapped to their lists (else the default), title length into 8...40.
    MeetingBarSettings clamped() const;

    static std::int64_t clampLead(std::int64_t minutes);
    static std::int64_t clampLookahead(std::int64_t hours);
    static std::int64_t clampTitleMaxChars(std::int64_t chars);

    bool operator==(const MeetingBarSettings&) const = default;
};

// The stored form: one object with every field. Reading is strict: a missing
// key or a value of another type fails the whole record. Nothing is clamped.
namespace MeetingBarSettingsJSON {
nlohmann::ordered_json encode(const MeetingBarSettings& settings);
std::optional<MeetingBarSettings> decode(const nlohmann::json& value);
}  // namespace MeetingBarSettingsJSON

// For JSONSettingsStore; from_json throws when decode gives nothing.
void to_json(nlohmann::ordered_json& json, const MeetingBarSettings& settings);
void from_json(const nlohmann::json& json, MeetingBarSettings& settings);

}  // namespace kelo
