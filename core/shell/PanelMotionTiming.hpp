#pragma once

#include "core/island/NotchGeometry.hpp"
#include "core/shell/ShellStyle.hpp"

namespace kelo {

// Every constant of the panel's motion (times in seconds, distances in points)
// and the spring arithmetic behind the delays.
namespace PanelMotionTiming {

inline constexpr double openResponse = 0.38, openDamping = 0.95;
inline constexpr double closeResponse = 0.34, closeDamping = 1.0;
inline constexpr double resizeResponse = 0.36, resizeDamping = 0.95;
inline constexpr double felpoRiseResponse = 0.42, felpoRiseDamping = 1.0, felpoRiseOffset = 9;
inline constexpr double tabResponse = 0.4, tabDamping = 0.92;
inline constexpr double tabOffset = 4;
inline constexpr double crossfadeDuration = 0.18;
inline constexpr double musicSegmentScale = 0.85;
inline constexpr double reducedDuration = 0.1;
inline constexpr double contentEnterThreshold = 0.65;
inline constexpr double contentEnterMinDelay = 0.1, contentEnterMaxDelay = 0.15;
inline constexpr double contentEnterDuration = 0.2;
inline constexpr double contentEnterOffset = 6, contentEnterScale = 0.97;
inline constexpr double contentExitDuration = 0.1;
inline constexpr double contentExitLead = 0.08;
inline constexpr double compactExitDuration = 0.08;
inline constexpr double compactEnterDuration = 0.15;
inline constexpr double compactEnterAtCloseFraction = 0.55;
inline constexpr double hoverOpenDelay = 0.03;

// The window settles a little after the spring's nominal response.
inline constexpr double settleFactor = 1.05;
inline constexpr double contentExitEnd = contentExitDuration;
inline constexpr double closeShrinkEnd = closeResponse * settleFactor;
inline constexpr double closeWindowDelay = closeShrinkEnd;
inline constexpr double resizeWindowDelay = resizeResponse * settleFactor;
inline constexpr double contentUnmountDelay = 0.13;

double windowSettleDelay(double response, bool reduceMotion);
// When the opening spring has run 65 % of its way, within 0.1…0.15.
double contentEnterDelay(bool reduceMotion);
double compactEnterDelay(bool reduceMotion);
bool animatesSize(bool reduceMotion);
bool isOvershootFree(double damping);
double overshootFraction(double damping);
double cornerRadius(double height, double width, double expandedRadius);
// Where `current` lies between the collapsed and expanded lengths, 0…1.
double sizeProgress(double current, double collapsed, double expanded);
double lerp(double a, double b, double t);
// The progress 0…1 of a spring released at t = 0 (critically or under-damped).
double springProgress(double t, double response, double damping);
// The first time the spring's progress reaches `fraction` (bisection).
double timeToReach(double fraction, double response, double damping);
// Radii between the style's closed and open radii.
NotchRadii blendedRadii(ShellStyle style, double progress);

}  // namespace PanelMotionTiming

}  // namespace kelo
