#pragma once

#include "core/music/AutomationState.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// What the music model knows of one watched player, for its diagnostics. A
// player never seen reads as closed, never asked, nothing received or run.
struct PlayerProbe {
    std::string bundleID;
    bool isRunning = false;
    AutomationState automation = AutomationState::notAsked();
    std::optional<Date> lastNotificationAt;
    std::vector<std::string> lastNotificationKeys;  // sorted
    std::optional<ScriptResult> lastScript;
    std::optional<Date> lastScriptAt;

    bool operator==(const PlayerProbe&) const = default;
};

}  // namespace kelo
