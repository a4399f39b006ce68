/*
 * Declares the shell's user settings with their bounds and defaults, plus the enum text
 * conversions that ShellPreferencesStore uses for storage; ShellModeResolver reads styleMode and
 * screenOverrides.
 */
#pragma once

#include "core/shell/KeloDisplayPreference.hpp"
#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// automatic and notch both resolve to the notch style in ShellModeResolver; only pill yields the
// pill.
enum class ShellStyleMode { automatic, notch, pill };
enum class OpenTrigger { hover, click };
enum class SurfaceStylePreference { automatic, material, solid };
enum class ClosedSurfacePreference { solidBlack, matchPanel };

std::string toString(ShellStyleMode value);
std::string toString(OpenTrigger value);
std::string toString(SurfaceStylePreference value);
std::string toString(ClosedSurfacePreference value);
// When one of these gives no value, the store keeps the field as it was.
std::optional<ShellStyleMode> shellStyleModeFromString(std::string_view text);
std::optional<OpenTrigger> openTriggerFromString(std::string_view text);
std::optional<SurfaceStylePreference> surfaceStylePreferenceFromString(std::string_view text);
std::optional<ClosedSurfacePreference> closedSurfacePreferenceFromString(std::string_view text);

// Labels shown in Settings.
std::string title(SurfaceStylePreference value);
std::string title(ClosedSurfacePreference value);
// Shown with the closed-surface choice.
inline constexpr const char* kClosedSurfaceSettingsNote =
    "No notch físico do MacBook, vidro em volta da câmera pode ficar estranho — por isso o padrão é preto.";

// The shell's user settings.
struct ShellPreferences {
    // Inclusive bounds applied by clamped(); the defaults lie inside them, e.g. 520 within 380 to
    // 760.
    static constexpr double widthMin = 380, widthMax = 760;
    static constexpr double heightMin = 220, heightMax = 560;
    static constexpr double opacityMin = 0.5, opacityMax = 1.0;
    static constexpr double defaultWidth = 520, defaultHeight = 320;

    ShellStyleMode styleMode = ShellStyleMode::automatic;
    // Keyed by screen key; an entry here beats styleMode for that screen.
    std::map<std::string, ShellStyle> screenOverrides;
    OpenTrigger openTrigger = OpenTrigger::hover;
    double panelWidth = defaultWidth;
    double panelHeight = defaultHeight;
    // Kept within opacityMin to opacityMax by clamped().
    double backgroundOpacity = 1.0;
    SurfaceStylePreference surfaceStyle = SurfaceStylePreference::automatic;
    ClosedSurfacePreference closedSurface = ClosedSurfacePreference::solidBlack;
    bool hideInFullScreen = true;
    bool felpoEnabled = true;
    bool splitByNotch = true;
    bool onboardingDone = false;
    KeloDisplayMode displayMode = KeloDisplayMode::all;
    // Unset stays nullopt; the store removes the key rather than writing an empty name.
    std::optional<std::string> displayTargetID;
    std::optional<std::string> displayTargetName;

    // Width and height as a Size, unclamped; call it on clamped() for in-range values.
    Size expandedSize() const { return {panelWidth, panelHeight}; }
    KeloDisplayPreference displayPreference() const { return {displayMode, displayTargetID, displayTargetName}; }
    void setDisplayPreference(const KeloDisplayPreference& preference);

    // Width, height and opacity clamped to their ranges; a non-finite value becomes the default.
    ShellPreferences clamped() const;

    bool operator==(const ShellPreferences&) const = default;
};

}  // namespace kelo
