#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The Safari indicator beside the Music tab's Safari state line, and whether
// its help card may show.
enum class SafariIndicatorState {
    hidden,  // Safari tab reading is off or has nothing to report
    attention,  // a problem the user can act on
    info,  // a notice that needs no action
};
inline constexpr std::array kAllSafariIndicatorStates{SafariIndicatorState::hidden, SafariIndicatorState::attention,
                                                      SafariIndicatorState::info};
std::string toString(SafariIndicatorState state);
std::optional<SafariIndicatorState> safariIndicatorStateFromString(std::string_view text);

namespace SafariIndicator {

// Hidden unless the reading is on and there is a non-empty banner; then
// attention when it needs action, else info.
SafariIndicatorState state(bool safariEnabled, const std::optional<std::string>& bannerText, bool needsAction);
// The help card shows while asked for and the indicator is not hidden.
bool cardVisible(bool requested, SafariIndicatorState state);

}  // namespace SafariIndicator

}  // namespace kelo
