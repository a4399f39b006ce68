#pragma once

#include "core/pomodoro/PomodoroSettings.hpp"

#include <string>

namespace kelo {

// The title and body of the notice that a phase ended.
namespace PomodoroNotificationText {

struct Texts {
    std::string title;
    std::string body;

    bool operator==(const Texts&) const = default;
};

// The body names the minutes of `next` from `settings`.
Texts make(PomodoroPhase ended, PomodoroPhase next, const PomodoroSettings& settings);

}  // namespace PomodoroNotificationText

}  // namespace kelo
