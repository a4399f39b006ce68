#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

class Defaults;

// The user's one global lyrics timing offset, in milliseconds. It is added to the
// playback time, so a positive value shows every line earlier.
namespace LyricsSyncOffset {

inline constexpr std::int64_t defaultMilliseconds = 0;
inline constexpr std::int64_t minMilliseconds = -10000;
inline constexpr std::int64_t maxMilliseconds = 10000;
inline constexpr std::int64_t stepMilliseconds = 500;
inline constexpr std::string_view defaultsKey = "kelo.music.lyricsOffsetMs";

std::int64_t clamp(std::int64_t milliseconds);
// Nearest multiple of the step (halves away from zero), then clamped.
std::int64_t snapped(std::int64_t milliseconds);
// Clamped sum, not snapped; never overflows.
std::int64_t adjusted(std::int64_t milliseconds, std::int64_t by);
// The playback time in seconds moved by the clamped offset.
double appliedTime(double elapsed, std::int64_t offsetMilliseconds);

// '+1,5 s', '−0,5 s' (with U+2212), '0,0 s'.
std::string label(std::int64_t milliseconds);
std::string explanation(std::int64_t milliseconds);

// The stored value clamped (not snapped); 0 when nothing usable is stored.
std::int64_t load(const Defaults& defaults);
void save(std::int64_t milliseconds, Defaults& defaults);

}  // namespace LyricsSyncOffset

}  // namespace kelo
