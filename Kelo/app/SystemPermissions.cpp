#include "Kelo/app/SystemPermissions.hpp"

#include "core/text/NumberText.hpp"
#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"

namespace kelo {

void SystemPermissions::openPrivacyPane(std::string_view) {}

bool SystemPermissions::canOpenPrivacyPanes() {
    return false;
}

std::string SystemPermissions::describe(std::int32_t automationStatus) {
    switch (automationStatus) {
        case 0:
            return "permitido (0)";
        case -1743:
            return "NEGADO pelo usuário (-1743)";
        case -1744:
            return "ainda não perguntado (-1744)";
        case -1712:
            return "não determinado: a checagem passou do tempo limite (-1712)";
        case -600:
            return "app de destino não está rodando (-600)";
        default:
            return "código " + text::formatInteger(automationStatus);
    }
}

bool SystemPermissions::isProcessTrusted() {
    return X11AccessibilityAccess::isTrusted(X11AccessibilityAccess::SessionEnvironment::current());
}

AXProbeResult SystemPermissions::accessibilityProbe() {
    return X11AccessibilityAccess::probe(X11AccessibilityAccess::SessionEnvironment::current());
}

}  // namespace kelo
