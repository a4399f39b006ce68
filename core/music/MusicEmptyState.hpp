#pragma once

#include "core/music/AutomationState.hpp"

#include <string>
#include <vector>

namespace kelo {

// A watched player as the Music tab's empty state sees it.
struct PlayerStatus {
    std::string bundleID;
    bool isRunning = false;
    AutomationState automation = AutomationState::notAsked();

    bool operator==(const PlayerStatus&) const = default;
};

// Why nothing plays, so the empty Music tab says what to do.
struct MusicEmptyReason {
    enum class Kind {
        needsAutomation,  // a running player was never asked for Automation
        automationDenied,  // a running player refused it
        noPlayerRunning,
        nothingPlaying,  // players run and may be read, but none plays
    };

    Kind kind = Kind::noPlayerRunning;
    std::string bundleID;  // needsAutomation, automationDenied

    static MusicEmptyReason needsAutomation(std::string id) { return {Kind::needsAutomation, std::move(id)}; }
    static MusicEmptyReason automationDenied(std::string id) { return {Kind::automationDenied, std::move(id)}; }
    static MusicEmptyReason noPlayerRunning() { return {Kind::noPlayerRunning, {}}; }
    static MusicEmptyReason nothingPlaying() { return {Kind::nothingPlaying, {}}; }

    bool operator==(const MusicEmptyReason&) const = default;
};

namespace MusicEmptyState {

// Among the running players, in order: the first denied one wins, then the
// first never asked; otherwise nothing plays. No running player: noPlayerRunning.
MusicEmptyReason reason(const std::vector<PlayerStatus>& players);

}  // namespace MusicEmptyState

}  // namespace kelo
