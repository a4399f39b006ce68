#pragma once

#include "core/shell/ScreenMetrics.hpp"
#include "core/shell/ShellPreferences.hpp"
#include "core/shell/ShellStyle.hpp"

#include <string>
#include <string_view>

namespace kelo {

// Why a screen has its style.
struct StyleReason {
    enum class Kind { screenOverride, generalMode, automatic };
    Kind kind = Kind::automatic;
    ShellStyle style = ShellStyle::notch;  // screenOverride and generalMode
    bool hasNotch = false;  // automatic

    static StyleReason screenOverride(ShellStyle style) { return {Kind::screenOverride, style, false}; }
    static StyleReason generalMode(ShellStyle style) { return {Kind::generalMode, style, false}; }
    static StyleReason automatic(bool hasNotch) { return {Kind::automatic, ShellStyle::notch, hasNotch}; }

    std::string text() const;
    bool operator==(const StyleReason&) const = default;
};

// Which style a screen gets: its own override, else the general mode; the
// automatic mode gives every screen the notch (a virtual one where there is no housing).
namespace ShellModeResolver {

ShellStyle style(const ScreenMetrics& screen, std::string_view screenKey, const ShellPreferences& preferences);
StyleReason reason(const ScreenMetrics& screen, std::string_view screenKey, const ShellPreferences& preferences);
// Notch style on a screen without a housing.
bool isNotchFallback(ShellStyle style, const ScreenMetrics& screen);

}  // namespace ShellModeResolver

}  // namespace kelo
