#pragma once

#include "core/music/AutomationState.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// One watched player's line in the music section of the diagnostics report.
namespace PlayerDiagnostics {

// "Spotify: rodando, última notificação 21:04:11 (chaves: sem chaves),
// último AppleScript ok às 21:04:12, Automação permitida".
std::string describe(const std::string& name, bool running, const std::optional<Date>& notificationAt,
                     const std::vector<std::string>& notificationKeys, const std::optional<ScriptResult>& scriptResult,
                     const std::optional<Date>& scriptAt, const AutomationState& automation,
                     const std::function<std::string(Date)>& formatTime);

}  // namespace PlayerDiagnostics

}  // namespace kelo
