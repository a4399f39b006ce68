/*
 * Names the probe enums for logs and decides what to do about an application's Automation
 * permission. The gate weighs a running back-off window against a question already pending. The
 * policy then chooses between skipping, a silent check and a consent prompt, based on why the
 * player is being looked at and what is known of its permission.
 */
#include "core/music/AutomationProbePolicy.hpp"

namespace kelo {

// Each toString ends with a return after its switch, which is reached only for a value outside the
// enumerators and gives that enum's first name.
std::string toString(AutomationProbeDecision decision) {
    switch (decision) {
        case AutomationProbeDecision::startProbe:
            return "startProbe";
        case AutomationProbeDecision::joinInFlight:
            return "joinInFlight";
        case AutomationProbeDecision::backingOff:
            return "backingOff";
    }
    return "startProbe";
}

std::string toString(AutomationConsentIntent intent) {
    switch (intent) {
        case AutomationConsentIntent::launch:
            return "launch";
        case AutomationConsentIntent::silentPoll:
            return "silentPoll";
        case AutomationConsentIntent::playingDetected:
            return "playingDetected";
        case AutomationConsentIntent::userAction:
            return "userAction";
    }
    return "launch";
}

std::string toString(AutomationWork work) {
    switch (work) {
        case AutomationWork::skip:
            return "skip";
        case AutomationWork::checkSilent:
            return "checkSilent";
        case AutomationWork::requestConsent:
            return "requestConsent";
    }
    return "skip";
}

namespace AutomationProbeGate {

AutomationProbeDecision decide(bool inFlight, const AutomationProbeBackoff& backoff, std::string_view bundleID,
                               Date now) {
    // The back-off is checked before inFlight, so a running window wins even while a question is
    // pending. With no entry nothing blocks. The comparison is strict, so at the retry time itself
    // probing resumes, which matches canProbe.
    if (const auto retry = backoff.retryAt(bundleID); retry && now < *retry) return AutomationProbeDecision::backingOff;
    return inFlight ? AutomationProbeDecision::joinInFlight : AutomationProbeDecision::startProbe;
}

}  // namespace AutomationProbeGate

namespace AutomationProbePolicy {

AutomationWork work(AutomationConsentIntent intent, bool isRunning, bool inFlight,
                    const std::optional<AutomationState>& known) {
    // A closed player or a pending question means skip, whatever the intent or the known state.
    if (!isRunning || inFlight) return AutomationWork::skip;
    // An absent state (never asked) counts as unsettled, as do notAsked, appNotRunning and
    // unknown.
    const bool settled = known && known->isSettled();
    switch (intent) {
        case AutomationConsentIntent::launch:
            // A launch never triggers work, even while the permission is still unsettled.
            return AutomationWork::skip;
        case AutomationConsentIntent::silentPoll:
            return settled ? AutomationWork::skip : AutomationWork::checkSilent;
        case AutomationConsentIntent::playingDetected:
        case AutomationConsentIntent::userAction:
            return settled ? AutomationWork::skip : AutomationWork::requestConsent;
    }
    return AutomationWork::skip;
}

}  // namespace AutomationProbePolicy

}  // namespace kelo
