#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The phases of a pomodoro cycle.
enum class PomodoroPhase { focus, shortBreak, longBreak };

inline constexpr std::array<PomodoroPhase, 3> allPomodoroPhases = {PomodoroPhase::focus, PomodoroPhase::shortBreak,
                                                                   PomodoroPhase::longBreak};

std::string toString(PomodoroPhase phase);
// Nothing for any other text.
std::optional<PomodoroPhase> pomodoroPhaseFromString(std::string_view text);
// "Foco", "Pausa curta", "Pausa longa".
std::string label(PomodoroPhase phase);
bool isBreak(PomodoroPhase phase);

// The pomodoro timer's settings, focus sound included.
struct PomodoroSettings {
    struct Range {
        std::int64_t lower;
        std::int64_t upper;
    };
    static constexpr Range focusRange{1, 180};
    static constexpr Range shortBreakRange{1, 60};
    static constexpr Range longBreakRange{1, 120};
    static constexpr Range cyclesRange{2, 12};
    // In user-perceived characters.
    static constexpr std::size_t maxFocusSoundIDLength = 64;

    std::int64_t focusMinutes = 25;
    std::int64_t shortBreakMinutes = 5;
    std::int64_t longBreakMinutes = 15;
    std::int64_t cyclesBeforeLongBreak = 4;
    bool autoStartNext = false;
    bool notifyOnPhaseEnd = true;
    bool endSoundEnabled = true;
    bool showCounterInMenuBar = false;
    std::optional<std::string> focusSoundID;
    double soundVolume = 0.5;
    bool soundDuringBreaks = false;

    // Minutes and cycles into their ranges; an empty or over-long sound id
    // dropped; the volume into 0...1, a non-finite one 0.5.
    PomodoroSettings clamped() const;

    std::int64_t minutes(PomodoroPhase phase) const;
    // Meant for clamped records.
    double seconds(PomodoroPhase phase) const;

    bool operator==(const PomodoroSettings&) const = default;
};

// The stored form: every field under its name, "focusSoundID" left out when
// absent. Reading is field by field: the value must be an object, and a
// missing, null or mistyped field takes its default while the others are
// still read. Nothing is clamped.
namespace PomodoroSettingsJSON {
nlohmann::ordered_json encode(const PomodoroSettings& settings);
std::optional<PomodoroSettings> decode(const nlohmann::json& value);
}  // namespace PomodoroSettingsJSON

// For JSONSettingsStore; from_json throws when decode gives nothing.
void to_json(nlohmann::ordered_json& json, const PomodoroSettings& settings);
void from_json(const nlohmann::json& json, PomodoroSettings& settings);

}  // namespace kelo
