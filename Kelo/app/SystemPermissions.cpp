/*
 * Permission operations for an X11 session: with no privacy panes, opening one does nothing and
 * canOpenPrivacyPanes is false. Trust and the probe both ask X11AccessibilityAccess about the
 * current session environment; status codes get their words from AutomationStatusCode.
 */
#include "Kelo/app/SystemPermissions.hpp"

#include "core/music/AutomationState.hpp"
#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"

namespace kelo {

void SystemPermissions::openPrivacyPane(std::string_view) {}

bool SystemPermissions::canOpenPrivacyPanes() {
    return false;
}

std::string SystemPermissions::describe(std::int32_t automationStatus) {
    return AutomationStatusCode::describe(automationStatus);
}

bool SystemPermissions::isProcessTrusted() {
    return X11AccessibilityAccess::isTrusted(X11AccessibilityAccess::SessionEnvironment::current());
}

AXProbeResult SystemPermissions::accessibilityProbe() {
    return X11AccessibilityAccess::probe(X11AccessibilityAccess::SessionEnvironment::current());
}

}  // namespace kelo
