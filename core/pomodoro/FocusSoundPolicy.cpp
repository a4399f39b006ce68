/*
 * Decides whether the focus sound plays by checking, in order, for a chosen sound, then the manual
 * switch, then the run state, then the phase.
 */
#include "core/pomodoro/FocusSoundPolicy.hpp"

namespace kelo {

bool FocusSoundPolicy::shouldPlay(const PomodoroSettings& settings, PomodoroRunState state, PomodoroPhase phase,
                                  bool manualOn) {
    if (!settings.focusSoundID) return false;
    if (manualOn) return true;
    if (state != PomodoroRunState::running) return false;
    return phase == PomodoroPhase::focus || settings.soundDuringBreaks;
}

}  // namespace kelo
