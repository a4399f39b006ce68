#pragma once

#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace kelo {

// The Cursor reader's settings. It reaches the network only after two steps
// of the user: switching the feature on, then accepting the current warning.
// The default record is off, without consent, reading only on request.
struct CursorSettings {
    static constexpr int currentConsentVersion = 1;
    // The refresh picker's options, in minutes; 0 reads only on request.
    static constexpr std::array<int, 5> allowedRefreshMinutes = {0, 5, 15, 30, 60};

    bool featureEnabled = false;
    int consentVersion = 0;  // the warning version accepted; 0 for none
    int refreshMinutes = 0;

    // Exactly the current version: a later number is no consent to this warning.
    bool hasConsent() const { return consentVersion == currentConsentVersion; }
    bool mayUseNetwork() const { return featureEnabled && hasConsent(); }

    // An unknown interval becomes 0; a switched-off feature holds no consent.
    CursorSettings clamped() const;
    // Switching off withdraws the consent.
    CursorSettings settingFeature(bool on) const;
    // Consent is only given to a switched-on feature.
    CursorSettings givingConsent() const;

    // "Só quando eu pedir" for 0, else "A cada 15 min".
    static std::string refreshLabel(int minutes);

    bool operator==(const CursorSettings&) const = default;
};

// The stored form: {"featureEnabled": Bool, "consentVersion": integer,
// "refreshMinutes": integer}. Reading is strict: a missing key or another type
// fails the whole record (and the store then gives its default).
namespace CursorSettingsJSON {
nlohmann::ordered_json encode(const CursorSettings& settings);
std::optional<CursorSettings> decode(const nlohmann::json& value);
}  // namespace CursorSettingsJSON

// For JSONSettingsStore; from_json throws when decode gives nothing.
void to_json(nlohmann::ordered_json& json, const CursorSettings& settings);
void from_json(const nlohmann::json& json, CursorSettings& settings);

}  // namespace kelo
