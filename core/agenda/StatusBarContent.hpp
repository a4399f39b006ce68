#pragma once

#include <optional>
#include <string>

namespace kelo {

// What the status item shows: a symbol, an optional title and a tooltip,
// composed from the meeting, pomodoro and caffeine texts.
struct StatusBarContent {
    static constexpr const char* defaultSymbol = "bolt.fill";
    static constexpr const char* caffeineSymbol = "cup.and.saucer.fill";

    std::string symbolName;
    std::string title;
    std::string tooltip;

    static StatusBarContent compose(const std::optional<std::string>& meetingText,
                                    const std::optional<std::string>& pomodoroText, bool caffeineOn,
                                    const std::optional<std::string>& caffeineText);

    bool operator==(const StatusBarContent&) const = default;
};

}  // namespace kelo
