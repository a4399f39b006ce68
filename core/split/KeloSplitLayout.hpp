#pragma once

#include "core/support/Geometry.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The four snap layouts, in the order of the tray's thumbnails and of the hit test.
enum class KeloSplitLayout { leftHalf, rightHalf, maximize, centered };

inline constexpr std::array<KeloSplitLayout, 4> allSplitLayouts = {
    KeloSplitLayout::leftHalf, KeloSplitLayout::rightHalf, KeloSplitLayout::maximize, KeloSplitLayout::centered};

// The raw value is the case name; any other text reads as nothing.
std::string toString(KeloSplitLayout layout);
std::optional<KeloSplitLayout> splitLayoutFromString(std::string_view text);

// The label under the thumbnail ("Metade esquerda", ...).
std::string title(KeloSplitLayout layout);
// The shape a thumbnail draws, in the unit square (y down, as drawn).
Rect unitRect(KeloSplitLayout layout);

}  // namespace kelo
