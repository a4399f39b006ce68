#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Which MPRIS player the now-playing adapter reports, as the system's
// now-playing service would elect one: the player that most recently turned
// Playing; else the last one elected, while it is still there; else the one
// most recently paused. A player takes part while it reports a track.
class AdapterElection {
public:
    enum class Status { playing, paused, stopped };

    // "playing", "paused" or "stopped", as MPRISPlayerState::replyState answers.
    static Status status(std::string_view replyState);

    // A player's latest report, in the order the reports came; a new name joins.
    void update(const std::string& name, Status status, bool hasTrack);
    // The player left the bus.
    void remove(const std::string& name);

    // The elected player, remembered as the last elected; nothing when no player takes part.
    std::optional<std::string> elect();
    const std::optional<std::string>& lastElected() const { return lastElected_; }

private:
    struct Player {
        Status status = Status::stopped;
        bool hasTrack = false;
        std::uint64_t playingSince = 0;  // when it last turned Playing
        std::uint64_t pausedSince = 0;  // when it last turned Paused
    };

    std::map<std::string, Player, std::less<>> players_;
    std::uint64_t clock_ = 0;
    std::optional<std::string> lastElected_;
};

}  // namespace kelo
