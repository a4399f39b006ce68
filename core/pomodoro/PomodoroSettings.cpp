/*
 * Gives pomodoro phases their stored names and Portuguese labels, maps each phase to its minute
 * count, clamps a settings record into its ranges, and converts records to and from JSON. decode
 * fills a default record field by field and never clamps; clamped is a separate pass, so a record
 * read from JSON keeps out-of-range values until clamped is called on it. to_json and from_json
 * let nlohmann convert the record through encode and decode.
 */
#include "core/pomodoro/PomodoroSettings.hpp"

#include "core/settings/JSONFields.hpp"
#include "core/support/EnumText.hpp"
#include "core/text/Graphemes.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// std::clamp needs lower <= upper, which every Range constant keeps; for example, focus 0 becomes
// 1 and 500 becomes 180.
std::int64_t clampInto(std::int64_t value, PomodoroSettings::Range range) {
    return std::clamp(value, range.lower, range.upper);
}

}  // namespace

// Stored names are spelled like the enumerators; the fallback return is reached only by a value
// outside the enum.
std::string toString(PomodoroPhase phase) {
    switch (phase) {
        case PomodoroPhase::focus:
            return "focus";
        case PomodoroPhase::shortBreak:
            return "shortBreak";
        case PomodoroPhase::longBreak:
            return "longBreak";
    }
    return "focus";
}

std::optional<PomodoroPhase> pomodoroPhaseFromString(std::string_view text) {
    return enumFromString<PomodoroPhase>(text, allPomodoroPhases);
}

std::string label(PomodoroPhase phase) {
    switch (phase) {
        case PomodoroPhase::focus:
            return "Foco";
        case PomodoroPhase::shortBreak:
            return "Pausa curta";
        case PomodoroPhase::longBreak:
            return "Pausa longa";
    }
    return "Foco";
}

// Both breaks count; only focus does not.
bool isBreak(PomodoroPhase phase) {
    return phase != PomodoroPhase::focus;
}

PomodoroSettings PomodoroSettings::clamped() const {
    // Works on a copy, so the record it is called on stays unchanged.
    PomodoroSettings copy = *this;
    // The id is dropped, not cut, when it is empty or longer than maxFocusSoundIDLength graphemes;
    // any whitespace in it is kept as given.
    if (copy.focusSoundID &&
        (copy.focusSoundID->empty() || text::hasMoreGraphemesThan(*copy.focusSoundID, maxFocusSoundIDLength))) {
        copy.focusSoundID.reset();
    }
    copy.focusMinutes = clampInto(focusMinutes, focusRange);
    copy.shortBreakMinutes = clampInto(shortBreakMinutes, shortBreakRange);
    copy.longBreakMinutes = clampInto(longBreakMinutes, longBreakRange);
    copy.cyclesBeforeLongBreak = clampInto(cyclesBeforeLongBreak, cyclesRange);
    // std::clamp would pass NaN through, so any non-finite volume, infinity included, goes back to
    // the 0.5 default instead of to a bound.
    copy.soundVolume = std::isfinite(soundVolume) ? std::clamp(soundVolume, 0.0, 1.0) : 0.5;
    return copy;
}

std::int64_t PomodoroSettings::minutes(PomodoroPhase phase) const {
    switch (phase) {
        case PomodoroPhase::focus:
            return focusMinutes;
        case PomodoroPhase::shortBreak:
            return shortBreakMinutes;
        case PomodoroPhase::longBreak:
            return longBreakMinutes;
    }
    return focusMinutes;
}

double PomodoroSettings::seconds(PomodoroPhase phase) const {
    // In doubles: an unclamped record's minutes times 60 cannot overflow here.
    return static_cast<double>(minutes(phase)) * 60.0;
}

nlohmann::ordered_json PomodoroSettingsJSON::encode(const PomodoroSettings& settings) {
    // ordered_json keeps insertion order, so the dump lists fields in this order, with
    // focusSoundID, when present, placed before soundVolume.
    nlohmann::ordered_json json{
        {"focusMinutes", settings.focusMinutes},         {"shortBreakMinutes", settings.shortBreakMinutes},
        {"longBreakMinutes", settings.longBreakMinutes}, {"cyclesBeforeLongBreak", settings.cyclesBeforeLongBreak},
        {"autoStartNext", settings.autoStartNext},       {"notifyOnPhaseEnd", settings.notifyOnPhaseEnd},
        {"endSoundEnabled", settings.endSoundEnabled},   {"showCounterInMenuBar", settings.showCounterInMenuBar}};
    if (settings.focusSoundID) json["focusSoundID"] = *settings.focusSoundID;
    json["soundVolume"] = settings.soundVolume;
    json["soundDuringBreaks"] = settings.soundDuringBreaks;
    return json;
}

std::optional<PomodoroSettings> PomodoroSettingsJSON::decode(const nlohmann::json& value) {
    // Arrays, null and other non-objects give nothing; from_json turns that result into an
    // exception.
    if (!value.is_object()) return std::nullopt;
    using JSONFields::find;
    PomodoroSettings settings;
    // A key that is missing, or whose value the JSONFields helper rejects, leaves the default in
    // place, so one bad field never stops the rest from being read.
    const auto readInteger = [&](std::string_view key, std::int64_t& field) {
        if (const auto number = JSONFields::integer(find(value, key))) field = *number;
    };
    const auto readBool = [&](std::string_view key, bool& field) {
        if (const auto flag = JSONFields::boolean(find(value, key))) field = *flag;
    };
    readInteger("focusMinutes", settings.focusMinutes);
    readInteger("shortBreakMinutes", settings.shortBreakMinutes);
    readInteger("longBreakMinutes", settings.longBreakMinutes);
    readInteger("cyclesBeforeLongBreak", settings.cyclesBeforeLongBreak);
    readBool("autoStartNext", settings.autoStartNext);
    readBool("notifyOnPhaseEnd", settings.notifyOnPhaseEnd);
    readBool("endSoundEnabled", settings.endSoundEnabled);
    readBool("showCounterInMenuBar", settings.showCounterInMenuBar);
    // A null or non-text id leaves the id absent; an empty string is kept here, and only clamped
    // drops it.
    if (const auto* id = JSONFields::text(find(value, "focusSoundID"))) settings.focusSoundID = *id;
    if (const auto volume = JSONFields::number(find(value, "soundVolume"))) settings.soundVolume = *volume;
    readBool("soundDuringBreaks", settings.soundDuringBreaks);
    return settings;
}

void to_json(nlohmann::ordered_json& json, const PomodoroSettings& settings) {
    json = PomodoroSettingsJSON::encode(settings);
}

void from_json(const nlohmann::json& json, PomodoroSettings& settings) {
    auto decoded = PomodoroSettingsJSON::decode(json);
    // Throws nlohmann's type_error 302, so JSON conversion reports a non-object the same way as
    // any other type mismatch.
    if (!decoded) throw nlohmann::json::type_error::create(302, "not a pomodoro settings record", &json);
    settings = std::move(*decoded);
}

}  // namespace kelo
