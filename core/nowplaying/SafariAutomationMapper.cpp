/*
 * Turns a Safari script's error number, or the lack of one, into an Automation permission state.
 * Exact codes are compared on the full 64-bit value first, and only the codes left over are
 * narrowed.
 */
#include "core/nowplaying/SafariAutomationMapper.hpp"

#include <algorithm>
#include <limits>

namespace kelo {

namespace {
// The connection to the target application was lost (connectionInvalid).
constexpr std::int64_t kConnectionInvalid = -609;
}  // namespace

AutomationState SafariAutomationMapper::state(std::optional<std::int64_t> scriptErrorCode) {
    if (!scriptErrorCode) return AutomationState::allowed();
    const std::int64_t code = *scriptErrorCode;
    if (code == AutomationStatusCode::errAEEventWouldRequireUserConsent) return AutomationState::notAsked();
    if (code == AutomationStatusCode::errAEEventNotPermitted) return AutomationState::denied();
    if (code == AutomationStatusCode::procNotFound || code == kConnectionInvalid) {
        return AutomationState::appNotRunning();
    }
    // Codes outside the 32-bit range saturate instead of wrapping: 5,000,000,000 becomes INT32_MAX
    // and INT64_MIN becomes INT32_MIN.
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return AutomationState::unknown(static_cast<std::int32_t>(std::clamp(code, lo, hi)));
}

}  // namespace kelo
