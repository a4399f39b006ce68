#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelo {

// The sentence a failed or refused seek shows under the progress bar.
namespace SeekMessages {

// The players' answers that mean "this track or player does not take a position".
inline constexpr std::array<int, 5> unsupportedCodes{-10006, -10004, -1708, -1728, -1700};

std::string userMessage(int code, std::string_view playerName);

}  // namespace SeekMessages

// What the progress row says when the featured player cannot seek.
namespace MusicSeekCopy {
inline constexpr const char* unavailable = "Avançar indisponível neste player";
}  // namespace MusicSeekCopy

}  // namespace kelo
