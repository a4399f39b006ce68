/*
 * Checks FocusSoundPolicy::shouldPlay against a truth table of fifteen rows that covers each rule
 * of the policy and the order in which the rules take effect.
 */
#include "core/pomodoro/FocusSoundPolicy.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(FocusSoundPolicyTest, TruthTable) {
    constexpr auto idle = PomodoroRunState::idle;
    constexpr auto running = PomodoroRunState::running;
    constexpr auto paused = PomodoroRunState::paused;
    constexpr auto focus = PomodoroPhase::focus;
    constexpr auto shortBreak = PomodoroPhase::shortBreak;
    constexpr auto longBreak = PomodoroPhase::longBreak;
    // Each row holds the five inputs, with the chosen sound reduced to a flag, and the expected
    // answer in plays.
    const struct {
        bool hasSound;
        bool duringBreaks;
        PomodoroRunState state;
        PomodoroPhase phase;
        bool manualOn;
        bool plays;
    } rows[] = {
        // No sound chosen: never.
        {false, true, running, focus, false, false},
        {false, true, running, focus, true, false},
        {false, true, idle, shortBreak, true, false},
        // Switched on by hand: whatever the timer does.
        {true, false, idle, focus, true, true},
        {true, false, paused, longBreak, true, true},
        {true, false, running, shortBreak, true, true},
        // Otherwise only while running.
        {true, true, idle, focus, false, false},
        {true, true, paused, focus, false, false},
        {true, false, running, focus, false, true},
        {true, true, running, focus, false, true},
        // Breaks follow soundDuringBreaks.
        {true, false, running, shortBreak, false, false},
        {true, true, running, shortBreak, false, true},
        {true, false, running, longBreak, false, false},
        {true, true, running, longBreak, false, true},
        {true, true, paused, longBreak, false, false},
    };
    for (const auto& row : rows) {
        PomodoroSettings settings;
        // Any non-empty identifier marks a chosen sound; rows without one leave focusSoundID as a
        // default-constructed PomodoroSettings has it.
        if (row.hasSound) settings.focusSoundID = "cafe";
        settings.soundDuringBreaks = row.duringBreaks;
        // The streamed inputs label a failing expectation, so the wrong row can be found in the
        // table.
        EXPECT_EQ(FocusSoundPolicy::shouldPlay(settings, row.state, row.phase, row.manualOn), row.plays)
            << row.hasSound << row.duringBreaks << toString(row.state) << toString(row.phase) << row.manualOn;
    }
}

}  // namespace
}  // namespace kelo
