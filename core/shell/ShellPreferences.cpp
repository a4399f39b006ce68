/*
 * Converts the shell's preference enums to and from their stored text, gives Settings labels, and
 * keeps panel size and opacity within ShellPreferences' ranges through clamped, which the store
 * applies on both load and save.
 */
#include "core/shell/ShellPreferences.hpp"

#include "core/support/EnumText.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// NaN or infinity gives the fallback; finite values are clamped, e.g. a width of 900 becomes 760
// and 300 becomes 380.
double clampOrDefault(double value, double lo, double hi, double fallback) {
    return std::isfinite(value) ? std::clamp(value, lo, hi) : fallback;
}

}  // namespace

std::string toString(ShellStyleMode value) {
    switch (value) {
        case ShellStyleMode::automatic:
            return "automatic";
        case ShellStyleMode::notch:
            return "notch";
        case ShellStyleMode::pill:
            return "pill";
    }
    // Reached only for a value outside the enumerators; it maps to the same text as automatic.
    return "automatic";
}

std::string toString(OpenTrigger value) {
    // Any value other than hover prints as click.
    return value == OpenTrigger::hover ? "hover" : "click";
}

std::string toString(SurfaceStylePreference value) {
    switch (value) {
        case SurfaceStylePreference::automatic:
            return "automatic";
        case SurfaceStylePreference::material:
            return "material";
        case SurfaceStylePreference::solid:
            return "solid";
    }
    return "automatic";
}

std::string toString(ClosedSurfacePreference value) {
    // Anything but solidBlack prints as matchPanel.
    return value == ClosedSurfacePreference::solidBlack ? "solidBlack" : "matchPanel";
}

std::optional<ShellStyleMode> shellStyleModeFromString(std::string_view text) {
    // The values handed to enumFromString as candidates for the text.
    static constexpr ShellStyleMode all[] = {ShellStyleMode::automatic, ShellStyleMode::notch, ShellStyleMode::pill};
    return enumFromString<ShellStyleMode>(text, all);
}

std::optional<OpenTrigger> openTriggerFromString(std::string_view text) {
    static constexpr OpenTrigger all[] = {OpenTrigger::hover, OpenTrigger::click};
    return enumFromString<OpenTrigger>(text, all);
}

std::optional<SurfaceStylePreference> surfaceStylePreferenceFromString(std::string_view text) {
    static constexpr SurfaceStylePreference all[] = {SurfaceStylePreference::automatic,
                                                     SurfaceStylePreference::material, SurfaceStylePreference::solid};
    return enumFromString<SurfaceStylePreference>(text, all);
}

std::optional<ClosedSurfacePreference> closedSurfacePreferenceFromString(std::string_view text) {
    static constexpr ClosedSurfacePreference all[] = {ClosedSurfacePreference::solidBlack,
                                                      ClosedSurfacePreference::matchPanel};
    return enumFromString<ClosedSurfacePreference>(text, all);
}

std::string title(SurfaceStylePreference value) {
    switch (value) {
        case SurfaceStylePreference::automatic:
            return "Automático (Liquid Glass no macOS 26+)";
        case SurfaceStylePreference::material:
            return "Material";
        case SurfaceStylePreference::solid:
            return "Preto sólido";
    }
    // An empty title comes only from an out-of-range value.
    return {};
}

std::string title(ClosedSurfacePreference value) {
    return value == ClosedSurfacePreference::solidBlack ? "Preto (padrão)" : "Igual ao painel";
}

// Copies the three fields that displayPreference() packs, so a preference round-trips through
// these two calls.
void ShellPreferences::setDisplayPreference(const KeloDisplayPreference& preference) {
    displayMode = preference.mode;
    displayTargetID = preference.targetID;
    displayTargetName = preference.targetName;
}

ShellPreferences ShellPreferences::clamped() const {
    // Works on a copy, so style, overrides and flags pass through unchanged.
    ShellPreferences copy = *this;
    copy.panelWidth = clampOrDefault(panelWidth, widthMin, widthMax, defaultWidth);
    copy.panelHeight = clampOrDefault(panelHeight, heightMin, heightMax, defaultHeight);
    // Opacity falls back to 1.0, the field's default, and is kept within 0.5 to 1.0.
    copy.backgroundOpacity = clampOrDefault(backgroundOpacity, opacityMin, opacityMax, 1.0);
    return copy;
}

}  // namespace kelo
