#pragma once

#include "core/agenda/MeetingBarSettings.hpp"
#include "core/caffeine/CaffeineSettings.hpp"
#include "core/pomodoro/PomodoroSettings.hpp"

namespace kelo {

// The tool settings with the choices a reduced settings page does not offer
// set to their fixed values. Nothing calls these yet.
namespace KeloSettingsFixed {

inline constexpr bool systemNowPlayingAlwaysOn = true;
inline constexpr bool artworkDownloadAlwaysOn = true;

// Lookahead 4 h and titles of 18 characters; the rest kept.
MeetingBarSettings meetings(const MeetingBarSettings& settings);
// Unchanged.
CaffeineSettings caffeine(const CaffeineSettings& settings);
// Four cycles, no auto start, no menu-bar counter, no sound during breaks; the rest kept.
PomodoroSettings pomodoro(const PomodoroSettings& settings);

}  // namespace KeloSettingsFixed

}  // namespace kelo
