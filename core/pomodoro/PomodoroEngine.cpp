/*
 * Runs the focus timer as three states: running keeps the phase's end in endsAt_, paused keeps the
 * seconds left in pausedRemaining_, and idle keeps neither. Public actions change state only
 * through begin, which starts a countdown from an instant, and advance, which steps the cycle and
 * leaves it idle. tick compares the injected clock with endsAt_, and the text helpers format
 * remaining() for display.
 */
#include "core/pomodoro/PomodoroEngine.hpp"

#include "core/support/EnumText.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kelo {

namespace {

// Seconds rounded up; nothing left for NaN and negatives, the largest count for
// anything past 64 bits.
std::int64_t wholeSecondsUp(double seconds) {
    // The negated comparison also catches NaN, which compares false to everything, along with zero
    // and negatives.
    if (!(seconds > 0)) return 0;
    // When checkedInt64 has no value, the count saturates at the int64 maximum.
    return checkedInt64(std::ceil(seconds)).value_or(std::numeric_limits<std::int64_t>::max());
}

std::string twoDigits(std::int64_t value) {
    std::string digits = text::formatInteger(value);
    if (digits.size() < 2) digits.insert(0, "0");
    return digits;
}

}  // namespace

std::string toString(PomodoroRunState state) {
    switch (state) {
        case PomodoroRunState::idle:
            return "idle";
        case PomodoroRunState::running:
            return "running";
        case PomodoroRunState::paused:
            return "paused";
    }
    return "idle";
}

std::optional<PomodoroRunState> pomodoroRunStateFromString(std::string_view text) {
    return enumFromString<PomodoroRunState>(text, allPomodoroRunStates);
}

PomodoroEngine::PomodoroEngine(const PomodoroSettings& settings, DateClock now)
    : settings_(settings.clamped()),
      now_(std::move(now)) {}

double PomodoroEngine::totalSeconds() const {
    return settings_.seconds(phase_);
}

double PomodoroEngine::remaining() const {
    if (state_ == PomodoroRunState::running && endsAt_) {
        // A wall clock set back would otherwise show more than the phase's length.
        return std::clamp(secondsBetween(now_(), *endsAt_), 0.0, totalSeconds());
    }
    if (state_ == PomodoroRunState::paused && pausedRemaining_) return *pausedRemaining_;
    return totalSeconds();
}

double PomodoroEngine::progress() const {
    const double total = totalSeconds();
    // A total of zero or NaN gives 0 instead of dividing by it.
    if (!(total > 0)) return 0;
    // Example: a total of 3000 after apply with 1500 remaining gives 1 - 0.5 = 0.5.
    return std::clamp(1.0 - remaining() / total, 0.0, 1.0);
}

PomodoroPhase PomodoroEngine::upcomingPhase() const {
    if (phase_ != PomodoroPhase::focus) return PomodoroPhase::focus;
    // With a cycle of 4, focus indexes 1 to 3 lead to a short break, and 4 or more lead to the
    // long one.
    return focusIndex_ < settings_.cyclesBeforeLongBreak ? PomodoroPhase::shortBreak : PomodoroPhase::longBreak;
}

std::optional<Date> PomodoroEngine::phaseEndDate() const {
    if (state_ != PomodoroRunState::running) return std::nullopt;
    return endsAt_;
}

std::string PomodoroEngine::clockText(double seconds) {
    const std::int64_t s = wholeSecondsUp(seconds);
    // Example: 3661 gives 61 / 60 = 1 minute and 3661 % 60 = 1 second, so "01:01", with "1:" put
    // in front because s reaches 3600.
    const std::string minutesAndSeconds = twoDigits((s % 3600) / 60) + ":" + twoDigits(s % 60);
    if (s < 3600) return minutesAndSeconds;
    return text::formatInteger(s / 3600) + ":" + minutesAndSeconds;
}

std::string PomodoroEngine::clock() const {
    return clockText(remaining());
}

std::string PomodoroEngine::counterText() const {
    const std::string k = text::formatInteger(focusIndex_);
    const std::string n = text::formatInteger(settings_.cyclesBeforeLongBreak);
    switch (phase_) {
        case PomodoroPhase::focus:
            return "Foco " + k + " de " + n;
        case PomodoroPhase::shortBreak:
            // focusIndex_ still names the focus just finished, because advance raises it only when
            // the short break ends.
            return "Pausa curta (após o foco " + k + " de " + n + ")";
        case PomodoroPhase::longBreak:
            return "Pausa longa (fim do ciclo de " + n + ")";
    }
    return "";
}

std::optional<std::string> PomodoroEngine::menuBarText() const {
    if (state_ == PomodoroRunState::idle) return std::nullopt;
    std::string text = (phase_ == PomodoroPhase::focus ? "Foco " : "Pausa ") + clock();
    if (state_ == PomodoroRunState::paused) text += " \u23F8";
    return text;
}

void PomodoroEngine::start() {
    switch (state_) {
        case PomodoroRunState::idle:
            begin(totalSeconds(), now_());
            break;
        case PomodoroRunState::running:
            break;
        case PomodoroRunState::paused:
            begin(pausedRemaining_.value_or(totalSeconds()), now_());
            break;
    }
}

void PomodoroEngine::pause() {
    if (state_ != PomodoroRunState::running) return;
    // remaining() reads endsAt_, so it has to run before the reset below.
    pausedRemaining_ = remaining();
    endsAt_.reset();
    state_ = PomodoroRunState::paused;
}

void PomodoroEngine::toggle() {
    if (state_ == PomodoroRunState::running) {
        pause();
    } else {
        start();
    }
}

void PomodoroEngine::reset() {
    phase_ = PomodoroPhase::focus;
    focusIndex_ = 1;
    state_ = PomodoroRunState::idle;
    endsAt_.reset();
    pausedRemaining_.reset();
}

void PomodoroEngine::skip() {
    const bool wasRunning = state_ == PomodoroRunState::running;
    advance(false);
    // advance leaves the engine idle, so only a timer that was running gets a fresh full-length
    // start; a paused one stays idle.
    if (wasRunning) begin(totalSeconds(), now_());
}

void PomodoroEngine::apply(const PomodoroSettings& settings) {
    settings_ = settings.clamped();
    // Only the index is capped. A running end stays and remaining() clamps it to the new length,
    // while a paused remainder is returned as kept.
    focusIndex_ = std::min(focusIndex_, settings_.cyclesBeforeLongBreak);
}

std::optional<PomodoroEvent> PomodoroEngine::tick() {
    if (state_ != PomodoroRunState::running || !endsAt_) return std::nullopt;
    const Date now = now_();
    // A tick exactly at the end instant ends the phase.
    if (now < *endsAt_) return std::nullopt;
    const PomodoroPhase ended = phase_;
    advance(true);
    // From this tick, not from the old end: a late tick gives the next phase its full length.
    if (settings_.autoStartNext) begin(totalSeconds(), now);
    return PomodoroEvent{ended, phase_, settings_.autoStartNext};
}

void PomodoroEngine::begin(double seconds, Date from) {
    endsAt_ = addingSeconds(from, seconds);
    pausedRemaining_.reset();
    state_ = PomodoroRunState::running;
}

void PomodoroEngine::advance(bool countsAsCompleted) {
    // Restores the idle rule, with both optionals empty, before the phase changes.
    endsAt_.reset();
    pausedRemaining_.reset();
    state_ = PomodoroRunState::idle;
    switch (phase_) {
        case PomodoroPhase::focus:
            if (countsAsCompleted) ++completedFocusCount_;
            phase_ =
                focusIndex_ < settings_.cyclesBeforeLongBreak ? PomodoroPhase::shortBreak : PomodoroPhase::longBreak;
            break;
        case PomodoroPhase::shortBreak:
            // Only the end of a short break raises the index; the end of a focus leaves it, so the
            // break reports that focus.
            ++focusIndex_;
            phase_ = PomodoroPhase::focus;
            break;
        case PomodoroPhase::longBreak:
            focusIndex_ = 1;
            phase_ = PomodoroPhase::focus;
            break;
    }
}

}  // namespace kelo
