/*
 * Implements the Cursor settings transitions and their strict JSON form. Each transition copies
 * the record, changes one thing and keeps the rule that a switched-off feature holds no consent.
 * CursorSettingsJSON encodes and decodes the three keys, and to_json/from_json wrap it for
 * nlohmann conversions, with from_json turning a failed decode into a type_error.
 */
#include "core/cursor/CursorSettings.hpp"

#include "core/settings/JSONFields.hpp"
#include "core/support/JSONInput.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kelo {

CursorSettings CursorSettings::clamped() const {
    CursorSettings copy = *this;
    // An interval missing from the picker's list, such as 10 or -5, becomes 0, reading only on
    // request.
    if (std::find(allowedRefreshMinutes.begin(), allowedRefreshMinutes.end(), refreshMinutes) ==
        allowedRefreshMinutes.end()) {
        copy.refreshMinutes = 0;
    }
    // Consent of another version, such as 2, is kept while the feature is on; hasConsent still
    // rejects it.
    if (!featureEnabled) copy.consentVersion = 0;
    return copy;
}

CursorSettings CursorSettings::settingFeature(bool on) const {
    CursorSettings copy = *this;
    copy.featureEnabled = on;
    if (!on) copy.consentVersion = 0;
    return copy;
}

CursorSettings CursorSettings::givingConsent() const {
    CursorSettings copy = *this;
    // An existing version such as 2 is overwritten by the current one. A switched-off record comes
    // back unchanged.
    if (featureEnabled) copy.consentVersion = currentConsentVersion;
    return copy;
}

std::string CursorSettings::refreshLabel(int minutes) {
    if (minutes == 0) return "Só quando eu pedir";
    return "A cada " + text::formatInteger(minutes) + " min";
}

nlohmann::ordered_json CursorSettingsJSON::encode(const CursorSettings& settings) {
    return {{"featureEnabled", settings.featureEnabled},
            {"consentVersion", settings.consentVersion},
            {"refreshMinutes", settings.refreshMinutes}};
}

std::optional<CursorSettings> CursorSettingsJSON::decode(const nlohmann::json& value) {
    const auto featureEnabled = JSONFields::boolean(JSONFields::find(value, "featureEnabled"));
    const auto* consent = JSONFields::find(value, "consentVersion");
    const auto consentVersion = consent ? JSONInput::integer<int>(*consent) : std::nullopt;
    const auto* refresh = JSONFields::find(value, "refreshMinutes");
    const auto refreshMinutes = refresh ? JSONInput::integer<int>(*refresh) : std::nullopt;
    // Any missing or mistyped key fails the whole record, and extra keys are ignored. Decoding
    // does not clamp: refreshMinutes 10 comes back as 10.
    if (!featureEnabled || !consentVersion || !refreshMinutes) return std::nullopt;
    return CursorSettings{*featureEnabled, *consentVersion, *refreshMinutes};
}

void to_json(nlohmann::ordered_json& json, const CursorSettings& settings) {
    json = CursorSettingsJSON::encode(settings);
}

void from_json(const nlohmann::json& json, CursorSettings& settings) {
    auto decoded = CursorSettingsJSON::decode(json);
    // Throwing keeps a failed decode from passing as a default-built record; 302 is the type_error
    // id passed.
    if (!decoded) throw nlohmann::json::type_error::create(302, "not a Cursor settings record", &json);
    settings = *decoded;
}

}  // namespace kelo
