#pragma once

#include "core/music/AutomationState.hpp"

#include <cstdint>
#include <optional>

namespace kelo::SafariAutomationMapper {

// The Automation state a Safari script's outcome shows: allowed when it ran
// (no code); -1744 not asked; -1743 denied; -600 and -609 Safari not running;
// any other number unknown, clamped to the 32-bit range.
AutomationState state(std::optional<std::int64_t> scriptErrorCode);

}  // namespace kelo::SafariAutomationMapper
