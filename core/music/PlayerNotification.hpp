#pragma once

#include "core/music/NowPlayingSnapshot.hpp"
#include "core/support/Date.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kelo {

// One value of a player notification's user info: text or a number. Whoever
// decodes a notification turns integers into doubles and drops other kinds.
using PlayerInfoValue = std::variant<std::string, double>;
using PlayerUserInfo = std::map<std::string, PlayerInfoValue, std::less<>>;

// Typed reads: a value of the other kind counts as absent.
std::optional<std::string_view> userInfoText(const PlayerUserInfo& info, std::string_view key);
std::optional<double> userInfoNumber(const PlayerUserInfo& info, std::string_view key);

// Spotify's playback notification. Texts are capped and numbers checked
// (PlayerFieldPolicy): a length or position that cannot be a track's reads as absent.
namespace SpotifyNotification {

inline constexpr std::string_view name = "com.spotify.client.PlaybackStateChanged";
inline constexpr std::string_view bundleID = "com.spotify.client";

// A track for any state but "stopped" (an absent state reads as paused);
// nothing without a title.
NowPlayingSnapshot snapshot(const PlayerUserInfo& userInfo, Date now);

}  // namespace SpotifyNotification

// Apple Music's player-info notification.
namespace AppleMusicNotification {

inline constexpr std::string_view name = "com.apple.Music.playerInfo";
inline constexpr std::string_view bundleID = "com.apple.Music";

// A track only for "playing" or "paused" with a title; nothing otherwise.
NowPlayingSnapshot snapshot(const PlayerUserInfo& userInfo, Date now);

}  // namespace AppleMusicNotification

}  // namespace kelo
