/*
 * Resolves the surface choices into the SurfaceRendering that is drawn, and gives the solid
 * opacity and the legibility scrim for a rendering. Reduce Transparency makes every overload
 * return solid. The open-and-closed overload first applies the closed solid-black rule and then
 * uses the open-panel rule. The scrim depends on both the rendering and whether the panel is open.
 */
#include "core/shell/SurfaceStyleResolver.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

SurfaceRendering SurfaceStyleResolver::resolve(SurfaceStylePreference preference, bool reduceTransparency,
                                               int osMajorVersion) {
    // Reduce Transparency overrides every preference.
    if (reduceTransparency) return SurfaceRendering::solid;
    switch (preference) {
        case SurfaceStylePreference::material:
            return SurfaceRendering::material;
        case SurfaceStylePreference::solid:
            return SurfaceRendering::solid;
        case SurfaceStylePreference::automatic:
            // For example, version 26 gives liquid glass, while 15, or the 0 that Linux callers
            // pass, gives material.
            return osMajorVersion >= liquidGlassMinMajor ? SurfaceRendering::liquidGlass : SurfaceRendering::material;
    }
    // Reached only for a value that is not one of the listed cases.
    return SurfaceRendering::solid;
}

SurfaceRendering SurfaceStyleResolver::resolve(SurfaceStylePreference preference,
                                               ClosedSurfacePreference closedPreference, bool isExpanded,
                                               bool reduceTransparency, int osMajorVersion) {
    // A closed surface with the solid black preference is solid whatever the panel preference is.
    // An open surface ignores closedPreference.
    if ((!isExpanded && closedPreference == ClosedSurfacePreference::solidBlack) || reduceTransparency) {
        return SurfaceRendering::solid;
    }
    return resolve(preference, reduceTransparency, osMajorVersion);
}

double SurfaceStyleResolver::solidOpacity(double userOpacity, bool reduceTransparency) {
    // Non-finite input and Reduce Transparency both give full opacity. Other values are clamped,
    // so 1.4 becomes 1 and 0.6 stays 0.6.
    if (reduceTransparency || !std::isfinite(userOpacity)) return 1;
    return std::clamp(userOpacity, 0.0, 1.0);
}

double SurfaceStyleResolver::legibilityScrim(SurfaceRendering rendering) {
    switch (rendering) {
        case SurfaceRendering::liquidGlass:
            return 0.3;
        case SurfaceRendering::material:
            return 0.35;
        case SurfaceRendering::solid:
            return 0;
    }
    return 0;
}

double SurfaceStyleResolver::closedLegibilityScrim(SurfaceRendering rendering) {
    switch (rendering) {
        case SurfaceRendering::liquidGlass:
            return 0.45;
        case SurfaceRendering::material:
            return 0.5;
        case SurfaceRendering::solid:
            return 0;
    }
    return 0;
}

// A closed surface gets the heavier scrim: material uses 0.5 closed against 0.35 open, and liquid
// glass 0.45 against 0.3.
double SurfaceStyleResolver::legibilityScrim(SurfaceRendering rendering, bool isExpanded) {
    return isExpanded ? legibilityScrim(rendering) : closedLegibilityScrim(rendering);
}

}  // namespace kelo
