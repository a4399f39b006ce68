#pragma once

#include "core/music/AutomationState.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kelo {

// What the music code asks of the Apple Event queue: scripts and the
// Automation question, answered later on the main thread. AppleEventQueue is
// the program's; tests answer by hand.
class AppleEventSending {
public:
    virtual ~AppleEventSending() = default;

    virtual void runScript(std::string source, std::function<void(AppleScriptRunner::Outcome)> completion) = 0;
    virtual void runScriptData(std::string source, std::function<void(AppleScriptRunner::DataOutcome)> completion) = 0;
    virtual void checkPermission(std::string bundleID, bool askUserIfNeeded,
                                 std::function<void(std::int32_t)> completion) = 0;
    // The last answer known for the application; none when never asked. Sends nothing.
    virtual std::optional<AutomationState> cachedState(const std::string& bundleID) const = 0;
};

}  // namespace kelo
