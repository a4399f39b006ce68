#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::PlayerFieldPolicy {

// Every text and number a player reports comes from another process (any
// session peer can pose as one), so each passes through here before it
// becomes part of a track.

inline constexpr std::size_t maxTextCharacters = 1000;  // titles, artists, albums
inline constexpr std::size_t maxIdentifierBytes = 256;  // track ids
inline constexpr std::size_t maxArtworkURLBytes = 2048;
// Ten million seconds (about 116 days): nothing longer is a track.
inline constexpr double maxSeconds = 1e7;
// Playback rates beyond this many times normal speed are nobody's.
inline constexpr double maxRate = 1000;

// Valid UTF-8, the reply separators U+001E and U+001F turned into spaces, then
// cut to at most `maxTextCharacters` characters.
std::string text(std::string_view raw);
// The same cleaning, cut to `maxIdentifierBytes` bytes on a character boundary.
std::string identifier(std::string_view raw);
// The same cleaning, cut to `maxArtworkURLBytes` bytes on a character boundary.
std::string artworkURL(std::string_view raw);

// A number of seconds, or nothing when it is not finite or outside 0…maxSeconds.
std::optional<double> seconds(double value);
// A playback rate, or nothing when it is not finite or beyond ±maxRate.
std::optional<double> rate(double value);

}  // namespace kelo::PlayerFieldPolicy
