#pragma once

#include "core/island/SurfaceRendering.hpp"
#include "core/shell/ShellPreferences.hpp"

namespace kelo {

// Turns the surface choices, Reduce Transparency and the system's major
// version into the rendering surfaces draw. Callers on Linux pass 0 as the
// version: no Linux desktop draws the glass, so automatic means material.
namespace SurfaceStyleResolver {

inline constexpr int liquidGlassMinMajor = 26;

SurfaceRendering resolve(SurfaceStylePreference preference, bool reduceTransparency, int osMajorVersion);
// The one surface that is both the closed island and the open panel.
SurfaceRendering resolve(SurfaceStylePreference preference, ClosedSurfacePreference closedPreference, bool isExpanded,
                         bool reduceTransparency, int osMajorVersion);
double solidOpacity(double userOpacity, bool reduceTransparency);
double legibilityScrim(SurfaceRendering rendering);
double closedLegibilityScrim(SurfaceRendering rendering);
double legibilityScrim(SurfaceRendering rendering, bool isExpanded);

}  // namespace SurfaceStyleResolver

}  // namespace kelo
