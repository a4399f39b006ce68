#pragma once

#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Everything known about one screen's panel, for the diagnostics report and the debug page.
struct PillScreenDiagnostics {
    std::optional<std::uint32_t> displayID;
    std::string name;
    Rect frame;
    Rect visibleFrame;
    double safeInsetTop = 0;
    double safeInsetLeft = 0;
    double safeInsetBottom = 0;
    double safeInsetRight = 0;
    double scale = 1;
    bool hasNotch = false;
    ShellStyle effectiveStyle = ShellStyle::notch;
    std::string styleReason;
    bool panelCreated = false;
    std::optional<int> levelRaw;
    std::string collectionBehavior;
    std::optional<Rect> panelFrame;
    std::optional<Rect> collapsedFrame;
    std::optional<Rect> expandedFrame;
    std::optional<Rect> hoverZone;
    bool orderedFront = false;
    bool windowVisible = false;
    std::optional<bool> occlusionVisible;
    std::string lastHover;
    int recreateCount = 0;
    std::vector<std::string> blockers;
    // The menu-bar reading in words; its line is left out while empty.
    std::string menuBarText;
    bool operator==(const PillScreenDiagnostics&) const = default;
};

namespace PillDiagnosticsFormatter {
// The screen's block: a head line, then lines indented by two spaces.
std::vector<std::string> lines(const PillScreenDiagnostics& diagnostics);
}  // namespace PillDiagnosticsFormatter

}  // namespace kelo
