#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The one command that moves a player's position.
namespace SeekScript {

inline constexpr std::array<std::string_view, 2> allowedPlayers{"com.spotify.client", "com.apple.Music"};
// Larger targets are written as this many seconds.
inline constexpr double maxSeconds = 9e12;

// Seconds with exactly three decimals and a full stop, whatever the locale:
// 83.5 → "83.500". Not below 0; not finite: "0.000".
std::string number(double seconds);
// `tell application id "<id>" to set player position to <number>` for Spotify
// and Music; none for any other player.
std::optional<std::string> source(std::string_view bundleID, double seconds);

}  // namespace SeekScript

}  // namespace kelo
