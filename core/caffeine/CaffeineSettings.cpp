/*
 * Maps the keep-awake enums to their raw values, stored strings and Portuguese labels, lists the
 * assertion kinds each mode takes, and converts settings to and from JSON. Decoding reads all
 * three fields before checking any, and the whole record fails if one is missing, mistyped or
 * unknown. from_json turns that failure into a JSON type error.
 */
#include "core/caffeine/CaffeineSettings.hpp"

#include "core/settings/JSONFields.hpp"
#include "core/support/EnumText.hpp"

#include <nlohmann/json.hpp>

namespace kelo {

namespace {
// The list enumFromString searches to read a kind back from its toString name.
constexpr std::array<PowerAssertionKind, 2> allPowerAssertionKinds = {PowerAssertionKind::preventDisplaySleep,
                                                                      PowerAssertionKind::preventSystemSleep};
}

std::int64_t rawValue(CaffeineDuration duration) {
    // The enumerator value is the duration in seconds, so minutes30 gives 1800.
    return static_cast<std::int64_t>(duration);
}

std::optional<CaffeineDuration> caffeineDurationFromRawValue(std::int64_t raw) {
    // Only the five listed values map back; 60 or -1 give nothing.
    for (const auto duration : allCaffeineDurations) {
        if (rawValue(duration) == raw) return duration;
    }
    return std::nullopt;
}

std::string label(CaffeineDuration duration) {
    switch (duration) {
        case CaffeineDuration::indefinite:
            return "Sem limite";
        case CaffeineDuration::minutes15:
            return "15 min";
        case CaffeineDuration::minutes30:
            return "30 min";
        case CaffeineDuration::minutes60:
            return "1 hora";
        case CaffeineDuration::hours2:
            return "2 horas";
    }
    // Reached only for a value outside the named enumerators, which then gets the same label as
    // minutes60.
    return "1 hora";
}

std::optional<double> seconds(CaffeineDuration duration) {
    if (duration == CaffeineDuration::indefinite) return std::nullopt;
    // minutes60 gives 3600.0. Indefinite, raw 0, is handled above, so 0 never means a zero-length
    // period.
    return static_cast<double>(rawValue(duration));
}

std::string toString(PowerAssertionKind kind) {
    return kind == PowerAssertionKind::preventDisplaySleep ? "preventDisplaySleep" : "preventSystemSleep";
}

std::optional<PowerAssertionKind> powerAssertionKindFromString(std::string_view text) {
    return enumFromString<PowerAssertionKind>(text, allPowerAssertionKinds);
}

std::string toString(CaffeineMode mode) {
    return mode == CaffeineMode::displayAndSystem ? "displayAndSystem" : "systemOnly";
}

std::optional<CaffeineMode> caffeineModeFromString(std::string_view text) {
    return enumFromString<CaffeineMode>(text, allCaffeineModes);
}

std::string label(CaffeineMode mode) {
    return mode == CaffeineMode::displayAndSystem ? "Manter a tela acesa"
                                                  : "Só impedir o computador de dormir (tela pode apagar)";
}

std::vector<PowerAssertionKind> kinds(CaffeineMode mode) {
    if (mode == CaffeineMode::displayAndSystem) {
        // The display kind comes first; turnOn takes them in this order and rolls back on the
        // first refusal.
        return {PowerAssertionKind::preventDisplaySleep, PowerAssertionKind::preventSystemSleep};
    }
    return {PowerAssertionKind::preventSystemSleep};
}

nlohmann::ordered_json CaffeineSettingsJSON::encode(const CaffeineSettings& settings) {
    return {{"duration", rawValue(settings.duration)},
            {"mode", toString(settings.mode)},
            {"showRemainingInMenuBar", settings.showRemainingInMenuBar}};
}

std::optional<CaffeineSettings> CaffeineSettingsJSON::decode(const nlohmann::json& value) {
    const auto raw = JSONFields::integer(JSONFields::find(value, "duration"));
    // A duration number outside the table reads as absent and fails the record like a missing key.
    const auto duration = raw ? caffeineDurationFromRawValue(*raw) : std::nullopt;
    const auto* modeText = JSONFields::text(JSONFields::find(value, "mode"));
    const auto mode = modeText ? caffeineModeFromString(*modeText) : std::nullopt;
    const auto showRemaining = JSONFields::boolean(JSONFields::find(value, "showRemainingInMenuBar"));
    if (!duration || !mode || !showRemaining) return std::nullopt;
    return CaffeineSettings{*duration, *mode, *showRemaining};
}

void to_json(nlohmann::ordered_json& json, const CaffeineSettings& settings) {
    json = CaffeineSettingsJSON::encode(settings);
}

void from_json(const nlohmann::json& json, CaffeineSettings& settings) {
    auto decoded = CaffeineSettingsJSON::decode(json);
    // Thrown as nlohmann's type_error, so callers get a json exception rather than an empty value.
    if (!decoded) throw nlohmann::json::type_error::create(302, "not a caffeine settings record", &json);
    settings = *decoded;
}

}  // namespace kelo
