/*
 * Picks the reason the Music tab is empty from the watched players' status.
 */
#include "core/music/MusicEmptyState.hpp"

namespace kelo {

MusicEmptyReason MusicEmptyState::reason(const std::vector<PlayerStatus>& players) {
    bool anyRunning = false;
    for (const PlayerStatus& p : players) {
        if (!p.isRunning) continue;
        anyRunning = true;
        // A denied running player returns at once, so a denied player later in the list never
        // wins.
        if (p.automation.kind() == AutomationState::Kind::denied) return MusicEmptyReason::automationDenied(p.bundleID);
    }
    if (!anyRunning) return MusicEmptyReason::noPlayerRunning();
    // This second pass runs only when no running player was denied.
    for (const PlayerStatus& p : players) {
        if (p.isRunning && p.automation.kind() == AutomationState::Kind::notAsked) {
            return MusicEmptyReason::needsAutomation(p.bundleID);
        }
    }
    return MusicEmptyReason::nothingPlaying();
}

}  // namespace kelo
