#pragma once

namespace kelo {

// Timing of the island's music segment (seconds).
namespace CompactMusicMotion {

inline constexpr double coverCrossfadeDuration = 0.25;
inline constexpr double barsAttackDuration = 0.35;  // rise over a full step
inline constexpr double barsReleaseDuration = 0.5;  // fall over a full step
inline constexpr double barsHiddenScale = 0.6;
inline constexpr int compactBarCount = 5;
inline constexpr double reducedMotionFraction = 0.5;

}  // namespace CompactMusicMotion

}  // namespace kelo
