#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// How long a keep-awake period lasts; the raw value is in seconds (0: no limit).
enum class CaffeineDuration : std::int64_t {
    indefinite = 0,
    minutes15 = 900,
    minutes30 = 1800,
    minutes60 = 3600,
    hours2 = 7200,
};

// The kinds of power assertion a keep-awake period can take.
enum class PowerAssertionKind { preventDisplaySleep, preventSystemSleep };

// What a keep-awake period keeps awake.
enum class CaffeineMode { displayAndSystem, systemOnly };

inline constexpr std::array<CaffeineDuration, 5> allCaffeineDurations = {
    CaffeineDuration::indefinite, CaffeineDuration::minutes15, CaffeineDuration::minutes30, CaffeineDuration::minutes60,
    CaffeineDuration::hours2};
inline constexpr std::array<CaffeineMode, 2> allCaffeineModes = {CaffeineMode::displayAndSystem,
                                                                 CaffeineMode::systemOnly};

std::int64_t rawValue(CaffeineDuration duration);
// Nothing for a number outside the table.
std::optional<CaffeineDuration> caffeineDurationFromRawValue(std::int64_t raw);
// "Sem limite", "15 min", "30 min", "1 hora", "2 horas".
std::string label(CaffeineDuration duration);
// Nothing for indefinite.
std::optional<double> seconds(CaffeineDuration duration);

std::string toString(PowerAssertionKind kind);
std::optional<PowerAssertionKind> powerAssertionKindFromString(std::string_view text);

std::string toString(CaffeineMode mode);
std::optional<CaffeineMode> caffeineModeFromString(std::string_view text);
std::string label(CaffeineMode mode);
// The assertions a period in this mode takes, in order.
std::vector<PowerAssertionKind> kinds(CaffeineMode mode);

// The keep-awake settings. Every combination is valid: nothing to clamp.
struct CaffeineSettings {
    CaffeineDuration duration = CaffeineDuration::minutes60;
    CaffeineMode mode = CaffeineMode::displayAndSystem;
    bool showRemainingInMenuBar = false;

    bool operator==(const CaffeineSettings&) const = default;
};

// The stored form: {"duration": seconds, "mode": raw value, "showRemainingInMenuBar": Bool}.
// Reading is strict: a missing key, another type, a duration outside the
// table or an unknown mode fails the whole record.
namespace CaffeineSettingsJSON {
nlohmann::ordered_json encode(const CaffeineSettings& settings);
std::optional<CaffeineSettings> decode(const nlohmann::json& value);
}  // namespace CaffeineSettingsJSON

// For JSONSettingsStore; from_json throws when decode gives nothing.
void to_json(nlohmann::ordered_json& json, const CaffeineSettings& settings);
void from_json(const nlohmann::json& json, CaffeineSettings& settings);

}  // namespace kelo
