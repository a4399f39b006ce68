#pragma once

namespace kelo {

// Timing of the tray and of the snap, in seconds (and points for the offsets).
namespace KeloSplitMotion {

inline constexpr double openResponse = 0.4;
inline constexpr double openDamping = 0.8;
// The whole tray's scale while it is closed.
inline constexpr double enterScale = 0.9;
inline constexpr double thumbStagger = 0.035;
inline constexpr double thumbEnterOffset = -6;
inline constexpr double closeDuration = 0.22;
inline constexpr double hoverResponse = 0.12;
inline constexpr double hoverDamping = 0.8;
inline constexpr double hoverScale = 1.06;
inline constexpr double snapDuration = 0.3;
inline constexpr double snapFPS = 60;
// Replaces the tray's open and close animations under Reduce Motion.
inline constexpr double reducedFadeDuration = 0.15;
// How far a window may land from where it was asked to be before it counts as resisting.
inline constexpr double snapTolerance = 24;

}  // namespace KeloSplitMotion

}  // namespace kelo
