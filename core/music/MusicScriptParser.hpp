#pragma once

#include "core/music/NowPlayingSnapshot.hpp"
#include "core/support/Date.hpp"

#include <string>
#include <string_view>

namespace kelo {

// The fields of one player reply, as texts, in reply order.
struct PlayerReplyFields {
    std::string state;  // "playing" or "paused"
    std::string title;
    std::string artist;
    std::string album;
    std::string duration;  // milliseconds for Spotify, seconds for Music
    std::string position;  // seconds
    std::string trackID;
    std::string artworkURL;

    bool operator==(const PlayerReplyFields&) const = default;
};

// The player-reply format: "stopped", or eight fields joined by U+001F.
namespace MusicScriptParser {

inline constexpr char separator = '\x1f';

// A track from a reply with at least six fields, a known state and a title;
// nothing otherwise. Numbers may use a decimal comma; a number that is not
// finite or not within 0…10^7 s reads as absent (duration) or 0 (position).
NowPlayingSnapshot parse(std::string_view reply, std::string_view bundleID, bool durationIsMilliseconds, Date now);

// The reply text for `fields`. Separator characters inside a field become
// spaces, so the reply always has exactly eight fields.
std::string compose(const PlayerReplyFields& fields);

}  // namespace MusicScriptParser

}  // namespace kelo
