/*
 * Copies each tool's settings and overwrites only the choices a reduced settings page does not
 * offer with fixed values, keeping every other field as given. Caffeine settings pass through
 * unchanged.
 */
#include "core/settings/KeloSettingsFixed.hpp"

namespace kelo {

MeetingBarSettings KeloSettingsFixed::meetings(const MeetingBarSettings& settings) {
    MeetingBarSettings fixed = settings;
    fixed.lookaheadHours = 4;
    fixed.titleMaxChars = 18;
    return fixed;
}

CaffeineSettings KeloSettingsFixed::caffeine(const CaffeineSettings& settings) {
    return settings;
}

PomodoroSettings KeloSettingsFixed::pomodoro(const PomodoroSettings& settings) {
    PomodoroSettings fixed = settings;
    fixed.cyclesBeforeLongBreak = 4;
    fixed.autoStartNext = false;
    fixed.showCounterInMenuBar = false;
    fixed.soundDuringBreaks = false;
    return fixed;
}

}  // namespace kelo
