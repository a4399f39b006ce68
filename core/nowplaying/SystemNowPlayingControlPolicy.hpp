#pragma once

#include "core/music/MediaSource.hpp"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kelo::SystemNowPlayingControlPolicy {

// The command numbers the now-playing adapter's "send" takes (2 and 3 are never sent).
inline constexpr int playCommandID = 0;
inline constexpr int pauseCommandID = 1;
inline constexpr int nextCommandID = 4;
inline constexpr int previousCommandID = 5;

// The original names the system's app and browser tabs; here the reader elects among MPRIS players.
inline constexpr std::string_view electedAppNote = "vai para o player eleito pelo Now Playing do sistema (MPRIS)";
inline constexpr std::string_view unavailableNote = "controle indisponível para esta fonte";

// The number for a player verb: "playpause", "play" and "pause" only toggle
// (1 while playing, 0 otherwise); "next track" 4; "previous track" 5; any
// other verb nothing, and nothing is sent.
std::optional<int> commandID(std::string_view verb, bool isPlaying);
// What a play/pause toggle sends: pause while playing, play otherwise.
int sendCommandID(bool isPlaying);
// Play, pause, next and previous until a send has failed; then none. Never seek.
std::set<MediaCapability> capabilities(int sendFailures);
std::string note(int sendFailures);

}  // namespace kelo::SystemNowPlayingControlPolicy
