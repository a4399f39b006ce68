#include "core/nowplaying/SafariIndicatorState.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(SafariIndicatorState state) {
    switch (state) {
        case SafariIndicatorState::hidden:
            return "hidden";
        case SafariIndicatorState::attention:
            return "attention";
        case SafariIndicatorState::info:
            return "info";
    }
    return "hidden";
}

std::optional<SafariIndicatorState> safariIndicatorStateFromString(std::string_view text) {
    return enumFromString<SafariIndicatorState>(text, kAllSafariIndicatorStates);
}

SafariIndicatorState SafariIndicator::state(bool safariEnabled, const std::optional<std::string>& bannerText,
                                            bool needsAction) {
    if (!safariEnabled || !bannerText || bannerText->empty()) return SafariIndicatorState::hidden;
    return needsAction ? SafariIndicatorState::attention : SafariIndicatorState::info;
}

bool SafariIndicator::cardVisible(bool requested, SafariIndicatorState state) {
    return requested && state != SafariIndicatorState::hidden;
}

}  // namespace kelo
