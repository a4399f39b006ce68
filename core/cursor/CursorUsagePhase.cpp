/*
 * Converts each CursorUsagePhase to and from its case name, and picks the one phase shown from the
 * settings, the session cookie, the loading flag, the held record and any read failure. Parsing
 * goes through enumFromString over allCursorUsagePhases, so that array and the switch below must
 * list the same cases.
 */
#include "core/cursor/CursorUsagePhase.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(CursorUsagePhase phase) {
    switch (phase) {
        case CursorUsagePhase::disabled:
            return "disabled";
        case CursorUsagePhase::needsConsent:
            return "needsConsent";
        case CursorUsagePhase::needsLogin:
            return "needsLogin";
        case CursorUsagePhase::loading:
            return "loading";
        case CursorUsagePhase::ready:
            return "ready";
        case CursorUsagePhase::unreadable:
            return "unreadable";
    }
    // Reached only for a value outside the six enumerators, since the switch returns for every
    // named case.
    return "disabled";
}

std::optional<CursorUsagePhase> cursorUsagePhaseFromString(std::string_view text) {
    return enumFromString<CursorUsagePhase>(text, allCursorUsagePhases);
}

CursorUsagePhase CursorPhaseResolver::phase(const CursorSettings& settings, bool hasCookie, bool loading,
                                            const std::optional<CursorUsage>& usage,
                                            const std::optional<CursorReadFailure>& failure) {
    if (!settings.featureEnabled) return CursorUsagePhase::disabled;
    if (!settings.hasConsent()) return CursorUsagePhase::needsConsent;
    if (!hasCookie) return CursorUsagePhase::needsLogin;
    if (loading) return CursorUsagePhase::loading;
    // A failure wins even when a record is still held. An absent usage with no failure also counts
    // as unreadable, not ready.
    if (failure || !usage) return CursorUsagePhase::unreadable;
    return CursorUsagePhase::ready;
}

}  // namespace kelo
