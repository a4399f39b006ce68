#pragma once

#include "core/pomodoro/PomodoroSettings.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

enum class PomodoroRunState { idle, running, paused };

inline constexpr std::array<PomodoroRunState, 3> allPomodoroRunStates = {
    PomodoroRunState::idle, PomodoroRunState::running, PomodoroRunState::paused};

std::string toString(PomodoroRunState state);
// Nothing for any other text.
std::optional<PomodoroRunState> pomodoroRunStateFromString(std::string_view text);

// A phase ended by time: the phase that ended, the one now current, and
// whether the engine started that one by itself.
struct PomodoroEvent {
    PomodoroPhase ended = PomodoroPhase::focus;
    PomodoroPhase next = PomodoroPhase::shortBreak;
    bool autoStarted = false;

    bool operator==(const PomodoroEvent&) const = default;
};

// The focus timer's state machine. It never reads the system clock: every
// instant comes from the clock it is given, and its owner calls tick() about
// once a second and after waking from sleep. Used from one thread.
class PomodoroEngine final {
public:
    PomodoroEngine(const PomodoroSettings& settings, DateClock now);

    // Always in clamped form.
    const PomodoroSettings& settings() const { return settings_; }
    PomodoroPhase phase() const { return phase_; }
    PomodoroRunState state() const { return state_; }
    // The current (or last finished) focus period of the cycle, from 1.
    std::int64_t focusIndex() const { return focusIndex_; }
    // Focus phases that ended by time; skips do not count.
    std::int64_t completedFocusCount() const { return completedFocusCount_; }

    // Full length of the current phase, in seconds.
    double totalSeconds() const;
    // Seconds left: within 0...totalSeconds while running, whatever the clock
    // did; the kept remainder while paused; the full length while idle.
    double remaining() const;
    // 0...1.
    double progress() const;
    bool isRunning() const { return state_ == PomodoroRunState::running; }
    PomodoroPhase upcomingPhase() const;
    // While running only.
    std::optional<Date> phaseEndDate() const;

    // "25:00", "00:09", "1:01:01": the seconds rounded up; negative or NaN
    // give "00:00" and values beyond 64 bits saturate.
    static std::string clockText(double seconds);
    std::string clock() const;
    // "Foco 2 de 4", "Pausa curta (após o foco 2 de 4)", "Pausa longa (fim do ciclo de 4)".
    std::string counterText() const;
    // "Foco 24:59", "Pausa 04:12 ⏸"; nothing while idle.
    std::optional<std::string> menuBarText() const;

    void start();
    void pause();
    void toggle();
    // Back to focus 1, idle; the completed count stays.
    void reset();
    // On to the next phase without counting a focus; a running timer keeps running.
    void skip();
    // New settings, clamped; a running or paused phase keeps its end or remainder.
    void apply(const PomodoroSettings& settings);

    // Ends the running phase when its end has come, at most one phase however
    // late the tick is.
    std::optional<PomodoroEvent> tick();

private:
    // Running, ending `seconds` after `from`.
    void begin(double seconds, Date from);
    // The next phase of the cycle, idle.
    void advance(bool countsAsCompleted);

    PomodoroSettings settings_;
    PomodoroPhase phase_ = PomodoroPhase::focus;
    PomodoroRunState state_ = PomodoroRunState::idle;
    std::int64_t focusIndex_ = 1;
    std::int64_t completedFocusCount_ = 0;
    DateClock now_;
    std::optional<Date> endsAt_;  // set exactly while running
    std::optional<double> pausedRemaining_;  // set exactly while paused
};

}  // namespace kelo
