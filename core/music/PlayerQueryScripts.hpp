#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::PlayerQueryScripts {

inline constexpr std::string_view spotifyID = "com.spotify.client";
inline constexpr std::string_view musicID = "com.apple.Music";

// The state query of a player. It answers "stopped", or the eight reply fields
// MusicScriptParser reads (the artwork address is asked of Spotify only).
std::string query(std::string_view bundleID);

// Structural problems of a script text, in Portuguese, in the order found;
// empty for a sound script such as either query.
std::vector<std::string> structureProblems(std::string_view script);

}  // namespace kelo::PlayerQueryScripts
