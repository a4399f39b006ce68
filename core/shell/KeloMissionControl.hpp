#pragma once

namespace kelo {

// Mission Control is inferred from the window list: these are the heuristic's
// thresholds and timings, and the two rules the shell applies.
namespace KeloMissionControl {

inline constexpr bool enabled = true;
inline constexpr double pollInterval = 0.25;
inline constexpr double pollTolerance = 0.08;
inline constexpr int confirmReads = 2;
inline constexpr double fadeDuration = 0.12;
inline constexpr int dockLayer = 18;
inline constexpr int windowManagerLayer = 19;
inline constexpr double minCoverage = 0.95;
inline constexpr int looseDockWindowCount = 2;
inline constexpr const char* dockBundleID = "com.apple.dock";
inline constexpr const char* dockOwnerName = "Dock";
inline constexpr const char* windowManagerBundleID = "com.apple.WindowManager";
inline constexpr const char* windowManagerOwnerName = "WindowManager";
inline constexpr int diagnosticWindowLimit = 8;
inline constexpr int snapshotCapacity = 4;

constexpr bool shouldHide(bool enabled, bool active) {
    return enabled && active;
}
constexpr bool allowsExpand(bool enabled, bool active) {
    return !shouldHide(enabled, active);
}

}  // namespace KeloMissionControl

}  // namespace kelo
