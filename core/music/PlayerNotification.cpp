/*
 * Turns a player notification's user info, a map from key to text or number, into a
 * NowPlayingSnapshot. userInfoText and userInfoNumber read one key as one kind. readCommon decides
 * whether there is a track at all (a non-empty "Name") and lowercases the state. makeTrack fills
 * the shared fields through PlayerFieldPolicy. The Spotify and Apple Music readers differ in which
 * states they accept, which key holds the length, and whether a track id is read.
 */
#include "core/music/PlayerNotification.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "core/text/Folding.hpp"

namespace kelo {

// A missing key and a value of the other kind both give nothing. The view points into the map, so
// it lives only as long as `info`.
std::optional<std::string_view> userInfoText(const PlayerUserInfo& info, std::string_view key) {
    const auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&it->second)) return std::string_view(*text);
    return std::nullopt;
}

std::optional<double> userInfoNumber(const PlayerUserInfo& info, std::string_view key) {
    const auto it = info.find(key);
    if (it == info.end()) return std::nullopt;
    if (const auto* number = std::get_if<double>(&it->second)) return *number;
    return std::nullopt;
}

namespace {

// What decides whether there is a track at all.
struct Common {
    std::optional<std::string> state;
    std::string title;
};

std::optional<Common> readCommon(const PlayerUserInfo& info) {
    const auto name = userInfoText(info, "Name");
    // Emptiness is checked on the raw name, before PlayerFieldPolicy cleans it.
    if (!name || name->empty()) return std::nullopt;
    Common common;
    // Lowercased so "Playing" and "Stopped" compare equal to the lowercase literals below.
    if (const auto state = userInfoText(info, "Player State")) common.state = text::lowercased(*state);
    common.title = PlayerFieldPolicy::text(*name);
    return common;
}

NowPlayingTrack makeTrack(const PlayerUserInfo& info, Common common, std::string_view durationKey, Date now,
                          std::string_view bundleID) {
    NowPlayingTrack track;
    track.title = std::move(common.title);
    // Milliseconds; NaN and infinities stay so through the division and are refused.
    if (const auto ms = userInfoNumber(info, durationKey)) track.duration = PlayerFieldPolicy::seconds(*ms / 1000);
    if (const auto artist = userInfoText(info, "Artist")) track.artist = PlayerFieldPolicy::text(*artist);
    if (const auto album = userInfoText(info, "Album")) track.album = PlayerFieldPolicy::text(*album);
    // An absent state is nullopt, which is not "playing", so the track reads as paused.
    track.isPlaying = common.state == "playing";
    if (const auto position = userInfoNumber(info, "Playback Position")) {
        // Unlike duration, a position out of range gives 0 rather than staying unset.
        track.elapsedAtReference = PlayerFieldPolicy::seconds(*position).value_or(0);
    }
    track.referenceDate = now;
    // Always 1: no rate key is read from a notification.
    track.playbackRate = 1;
    track.sourceBundleID = std::string(bundleID);
    return track;
}

}  // namespace

namespace SpotifyNotification {

NowPlayingSnapshot snapshot(const PlayerUserInfo& userInfo, Date now) {
    auto common = readCommon(userInfo);
    // Every state but "stopped", including an absent or unknown one, yields a track.
    if (!common || common->state == "stopped") return NowPlayingSnapshot::nothing();
    NowPlayingTrack track = makeTrack(userInfo, std::move(*common), "Duration", now, bundleID);
    if (const auto id = userInfoText(userInfo, "Track ID")) track.trackID = PlayerFieldPolicy::identifier(*id);
    return NowPlayingSnapshot::of(std::move(track));
}

}  // namespace SpotifyNotification

namespace AppleMusicNotification {

NowPlayingSnapshot snapshot(const PlayerUserInfo& userInfo, Date now) {
    auto common = readCommon(userInfo);
    // Stricter than Spotify: an absent or unknown state yields nothing.
    if (!common || (common->state != "playing" && common->state != "paused")) return NowPlayingSnapshot::nothing();
    return NowPlayingSnapshot::of(makeTrack(userInfo, std::move(*common), "Total Time", now, bundleID));
}

}  // namespace AppleMusicNotification

}  // namespace kelo
