#pragma once

#include "core/music/AutomationProbeBackoff.hpp"
#include "core/music/AutomationState.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

enum class AutomationProbeDecision { startProbe, joinInFlight, backingOff };

// Why a player is being looked at.
enum class AutomationConsentIntent { launch, silentPoll, playingDetected, userAction };

// What to do about its permission.
enum class AutomationWork { skip, checkSilent, requestConsent };

std::string toString(AutomationProbeDecision decision);
std::string toString(AutomationConsentIntent intent);
std::string toString(AutomationWork work);

namespace AutomationProbeGate {

// Inside the back-off window nothing is asked (even with a question pending);
// otherwise a pending question is joined, never asked twice.
AutomationProbeDecision decide(bool inFlight, const AutomationProbeBackoff& backoff, std::string_view bundleID,
                               Date now);

}  // namespace AutomationProbeGate

namespace AutomationProbePolicy {

// Nothing while the player is closed, a question is pending, or it just
// launched; a silent check on a poll; the consent prompt when the user plays
// or acts; nothing once the answer is settled (allowed or denied).
AutomationWork work(AutomationConsentIntent intent, bool isRunning, bool inFlight,
                    const std::optional<AutomationState>& known);

}  // namespace AutomationProbePolicy

}  // namespace kelo
