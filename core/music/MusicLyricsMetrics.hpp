#pragma once

namespace kelo {

// Type sizes of the Music tab's lyrics area, in points.
namespace MusicLyricsMetrics {

inline constexpr double currentLineSize = 20;
inline constexpr double nextLineSize = 13;
inline constexpr double previousLineSize = 12;
inline constexpr double plainTextSize = 13;
inline constexpr double currentLineMinHeight = 56;  // reserved for the current line

}  // namespace MusicLyricsMetrics

}  // namespace kelo
