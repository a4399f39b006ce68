#pragma once

#include "core/shell/ShellStyle.hpp"
#include "core/support/Geometry.hpp"

#include <optional>
#include <string>

namespace kelo {

// A short record of one screen for the one-line diagnostics.
struct ScreenDebugSnapshot {
    std::string name;
    Rect frame;
    Rect visibleFrame;
    double safeAreaTop = 0;
    double scale = 1;
    bool hasNotch = false;
    ShellStyle effectiveStyle = ShellStyle::notch;
    bool isNotchFallback = false;
    bool panelExists = false;
    bool panelShown = false;
    bool panelVisible = false;
    std::optional<Rect> panelFrame;
    std::optional<Rect> zone;
    bool hiddenByFullScreen = false;
    bool hiddenByUser = false;
    bool operator==(const ScreenDebugSnapshot&) const = default;
};

// The shell's diagnostic texts, and the number and rectangle texts every
// diagnostic line of the shell uses.
namespace ScreenDebugFormatter {

// What a missing value prints as.
inline constexpr const char* missing = "—";

std::string line(const ScreenDebugSnapshot& snapshot);
// Whole values as integers ("32", "-1920"), others with one decimal ("24.5");
// a non-finite value prints as the missing value.
std::string number(double value);
// "x=0 y=950 1512x32".
std::string rectText(const Rect& rect);
std::string yesNo(bool value);

}  // namespace ScreenDebugFormatter

}  // namespace kelo
