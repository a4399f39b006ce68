#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Which displays get a panel.
enum class KeloDisplayMode { all, builtIn, external, specific };

std::string toString(KeloDisplayMode mode);
std::optional<KeloDisplayMode> displayModeFromString(std::string_view text);

// The user's display choice: the target is kept when another mode is chosen,
// and its name serves messages while the display is absent.
struct KeloDisplayPreference {
    KeloDisplayMode mode = KeloDisplayMode::all;
    std::optional<std::string> targetID;
    std::optional<std::string> targetName;
    bool operator==(const KeloDisplayPreference&) const = default;
};

}  // namespace kelo
