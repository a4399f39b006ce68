#pragma once

#include "core/shell/KeloScreen.hpp"

#include <optional>
#include <string>

namespace kelo::testing {

// A screen as the reader reports it: no camera housing, the visible frame the whole frame.
inline KeloScreen screen(std::optional<std::uint32_t> displayID, std::string name, Rect frame) {
    KeloScreen s;
    s.displayID = displayID;
    s.localizedName = std::move(name);
    s.platformName = s.localizedName;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

}  // namespace kelo::testing
