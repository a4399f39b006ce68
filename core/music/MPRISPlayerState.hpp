#pragma once

#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerNotification.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelo {

// A D-Bus object path, kept apart from text: MPRIS track ids are paths.
struct MPRISObjectPath {
    std::string path;

    bool operator==(const MPRISObjectPath&) const = default;
};

// One property or metadata value as a player sent it, with its wire type.
// Signed integers come as int64, unsigned ones as uint64; `std::monostate`
// stands for any type nothing here reads (structures, other arrays).
using MPRISValue = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string, MPRISObjectPath,
                                std::vector<std::string>>;
using MPRISValueMap = std::map<std::string, MPRISValue, std::less<>>;

// One report of the player interface's properties: a GetAll answer, a
// PropertiesChanged signal, or a single Get.
struct MPRISPropertyChange {
    // Every property but Metadata.
    MPRISValueMap values;
    // The Metadata map when it was part of the report. A Metadata that was not
    // a map arrives as an empty one: it counts as absent.
    std::optional<MPRISValueMap> metadata;
    // Properties the player says changed without sending the new value.
    std::vector<std::string> invalidated;

    bool operator==(const MPRISPropertyChange&) const = default;
};

// What is known of one MPRIS player (org.mpris.MediaPlayer2.Player), read the
// way Spotify's notification and its query reply are read. Every value comes
// from another process: a value of the wrong D-Bus type counts as absent,
// texts are capped and numbers checked (PlayerFieldPolicy).
struct MPRISPlayerState {
    static constexpr std::string_view noTrack = "/org/mpris/MediaPlayer2/TrackList/NoTrack";

    MPRISValueMap values;
    MPRISValueMap metadata;

    // Merges a report: sent values replace, a sent Metadata replaces the whole
    // map, invalidated properties are forgotten.
    void apply(const MPRISPropertyChange& change);

    // "playing", "paused" or "stopped" as the query script answers: a status
    // other than Playing and Stopped, or none, is "paused".
    std::string replyState() const;
    std::optional<std::string> title() const;
    // xesam:artist, a list of texts, joined by ", ".
    std::optional<std::string> artist() const;
    std::optional<std::string> album() const;
    std::optional<std::string> artworkURL() const;
    // mpris:length and Position (microseconds) in seconds, when they can be a track's.
    std::optional<double> lengthSeconds() const;
    std::optional<double> positionSeconds() const;
    // Rate, when it is a double a player can play at (PlayerFieldPolicy::rate).
    std::optional<double> rate() const;
    // The track id as the music code names it: Spotify's "/com/spotify/track/<id>"
    // as "spotify:track:<id>" (the same for its other kinds), any other path as
    // it stands; nothing for NoTrack.
    std::optional<std::string> trackID() const;
    // The track's object path, what SetPosition needs; nothing for NoTrack.
    std::optional<std::string> trackPath() const;
    // A boolean property such as "CanSeek".
    std::optional<bool> flag(std::string_view name) const;

    // The user info of Spotify's playback notification ("Player State", "Name",
    // "Artist", "Album", "Duration" in ms, "Playback Position" in s, "Track ID").
    PlayerUserInfo userInfo() const;
    // The fields of the query reply; the duration in milliseconds for Spotify,
    // in seconds otherwise, numbers written with a decimal point.
    PlayerReplyFields replyFields(bool durationInMilliseconds) const;

    bool operator==(const MPRISPlayerState&) const = default;
};

}  // namespace kelo
