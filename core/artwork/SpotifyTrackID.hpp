#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The bare track id inside whatever the player reported: the id itself, a
// "spotify:track:" URI or a link to the track's page.
namespace SpotifyTrackID {

inline constexpr std::size_t maxInputLength = 200;  // characters, after trimming
inline constexpr std::size_t minIDLength = 10;
inline constexpr std::size_t maxIDLength = 32;

std::optional<std::string> normalize(const std::optional<std::string>& text);
// 10 to 32 ASCII letters and digits.
bool isValidID(std::string_view text);

}  // namespace SpotifyTrackID

}  // namespace kelo
