/*
 * Builds the AppleScript line that sets a player's position, only for the listed player ids, with
 * the seconds written by hand.
 */
#include "core/music/SeekScript.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

std::string SeekScript::number(double seconds) {
    const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, maxSeconds) : 0.0;
    // Works in whole milliseconds: 12.3456 becomes 12346, written as "12", a dot, and the
    // remainder 346 padded to three digits, so 7 gives "7.000". Only integers go through
    // to_string, so no locale separator can appear. The 9e12 s cap keeps the millisecond count
    // within int64.
    const std::int64_t ms = roundedInt64(s * 1000).value_or(0);
    std::string fraction = std::to_string(ms % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return std::to_string(ms / 1000) + "." + fraction;
}

std::optional<std::string> SeekScript::source(std::string_view bundleID, double seconds) {
    // Only an exact match with a listed id passes, so the text spliced between the quotes is
    // always one of the two constants.
    if (std::find(allowedPlayers.begin(), allowedPlayers.end(), bundleID) == allowedPlayers.end()) return std::nullopt;
    return "tell application id \"" + std::string(bundleID) + "\" to set player position to " + number(seconds);
}

}  // namespace kelo
