#include "core/nowplaying/SafariErrorClassifier.hpp"

#include "core/music/AutomationState.hpp"
#include "core/text/Folding.hpp"

#include <algorithm>
#include <array>

namespace kelo {

std::string toString(SafariErrorKind::Kind kind) {
    switch (kind) {
        case SafariErrorKind::Kind::automationDenied:
            return "automationDenied";
        case SafariErrorKind::Kind::notRunning:
            return "notRunning";
        case SafariErrorKind::Kind::timeout:
            return "timeout";
        case SafariErrorKind::Kind::javascriptDisabled:
            return "javascriptDisabled";
        case SafariErrorKind::Kind::other:
            return "other";
    }
    return "other";
}

bool SafariErrorClassifier::isJavaScriptFromAppleEventsBlocked(std::int64_t code, std::string_view message) {
    const std::string lowered = text::lowercased(message);
    if (lowered.find("javascript") == std::string::npos) return false;
    // "develop" also covers "developer"; the longer words stay for the reader.
    static constexpr std::array<std::string_view, 7> kHints{
        "apple event", "apple events", "eventos apple", "eventos da apple", "desenvolvedor", "developer", "develop"};
    if (std::any_of(kHints.begin(), kHints.end(),
                    [&](std::string_view hint) { return lowered.find(hint) != std::string::npos; })) {
        return true;
    }
    return code == 8;
}

SafariErrorKind SafariErrorClassifier::classify(std::int64_t code, std::string_view message) {
    if (code == AutomationStatusCode::errAEEventNotPermitted) return SafariErrorKind::automationDenied();
    if (code == AutomationStatusCode::procNotFound) return SafariErrorKind::notRunning();
    if (code == AutomationStatusCode::probeTimedOut) return SafariErrorKind::timeout();
    if (isJavaScriptFromAppleEventsBlocked(code, message)) return SafariErrorKind::javascriptDisabled();
    return SafariErrorKind::other(code);
}

}  // namespace kelo
