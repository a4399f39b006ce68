#pragma once

#include "core/pomodoro/PomodoroEngine.hpp"
#include "core/pomodoro/PomodoroSettings.hpp"

namespace kelo {

namespace FocusSoundPolicy {

// Whether the focus sound should be playing: never without a chosen sound;
// always when the user switched it on by hand; otherwise while the timer runs,
// during breaks only when the settings allow it.
bool shouldPlay(const PomodoroSettings& settings, PomodoroRunState state, PomodoroPhase phase, bool manualOn);

}  // namespace FocusSoundPolicy

}  // namespace kelo
