#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The facts about one screen's panel that can keep its closed island away.
struct PillGuardInput {
    bool panelCreated = false;
    std::optional<Rect> collapsedFrame;
    Rect screenFrame;
    bool orderedFront = false;
    bool hiddenByUser = false;
    bool hiddenByFullScreen = false;
    bool hideInFullScreenPref = false;
    bool hiddenByMissionControl = false;
    bool operator==(const PillGuardInput&) const = default;
};

namespace PillGuard {

// How far a closed frame may reach past the screen before it counts as outside.
inline constexpr double outsideTolerance = 0.5;

// Why the closed panel is not created or not shown, in a fixed order; empty when nothing blocks it.
std::vector<std::string> blockers(const PillGuardInput& input);

}  // namespace PillGuard

}  // namespace kelo
