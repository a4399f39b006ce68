/*
 * Keeps each named player's latest status and whether it reports a track, stamps every change into
 * playing or paused with a shared counter, and picks one player to report. update records reports
 * in arrival order and remove drops a player and forgets it as last elected. elect considers only
 * players with a track and prefers the latest to turn playing, then the previous winner if it
 * still has a track, then the latest to turn paused. The winner is remembered for the next
 * election.
 */
#include "core/nowplaying/AdapterElection.hpp"

namespace kelo {

// Any other text, the empty string included, counts as paused.
AdapterElection::Status AdapterElection::status(std::string_view replyState) {
    if (replyState == "playing") return Status::playing;
    if (replyState == "stopped") return Status::stopped;
    return Status::paused;
}

void AdapterElection::update(const std::string& name, Status status, bool hasTrack) {
    // A new name gets a default Player (stopped, no track) before the report is applied.
    const auto [it, joined] = players_.try_emplace(name);
    Player& player = it->second;
    // A repeated report of the same status keeps the old stamp: a playing (1), b playing (2), a
    // playing again leaves a at 1, so b still wins.
    const bool turned = joined || player.status != status;
    // Pre-increment keeps 0 as never stamped, and one clock for both kinds keeps stamps distinct
    // across players.
    if (turned && status == Status::playing) player.playingSince = ++clock_;
    if (turned && status == Status::paused) player.pausedSince = ++clock_;
    player.status = status;
    player.hasTrack = hasTrack;
}

void AdapterElection::remove(const std::string& name) {
    players_.erase(name);
    // Without this, elect could fall back to a player that has left.
    if (lastElected_ == name) lastElected_.reset();
}

std::optional<std::string> AdapterElection::elect() {
    const std::string* playing = nullptr;
    const std::string* paused = nullptr;
    std::uint64_t playingSince = 0;
    std::uint64_t pausedSince = 0;
    for (const auto& [name, player] : players_) {
        if (!player.hasTrack) continue;
        if (player.status == Status::playing && (!playing || player.playingSince > playingSince)) {
            playing = &name;
            playingSince = player.playingSince;
        }
        if (player.status == Status::paused && (!paused || player.pausedSince > pausedSince)) {
            paused = &name;
            pausedSince = player.pausedSince;
        }
    }
    std::optional<std::string> elected;
    // Preference order: any playing player, then the last elected even when stopped or paused,
    // then the latest paused.
    if (playing) {
        elected = *playing;
    } else if (const auto last = lastElected_ ? players_.find(*lastElected_) : players_.end();
               last != players_.end() && last->second.hasTrack) {
        elected = last->first;
    } else if (paused) {
        elected = *paused;
    }
    // An empty election keeps the old name, so that player can win again once it reports a track.
    if (elected) lastElected_ = elected;
    return elected;
}

}  // namespace kelo
