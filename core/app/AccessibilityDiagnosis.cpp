/*
 * Turns the session's static trust answer and one real call's outcome into a verdict, then into
 * the texts and options shown for it. evaluate produces the verdict. label, isUsable, guidance and
 * offersRestart each read only that verdict, and the last two also read whether the user already
 * asked for access.
 */
#include "core/app/AccessibilityDiagnosis.hpp"

namespace kelo {

// Both working states count as usable: an unconfirmed grant is still acted on.
bool isUsable(AccessibilityVerdict verdict) {
    return verdict == AccessibilityVerdict::working || verdict == AccessibilityVerdict::workingUnverified;
}

std::string label(AccessibilityVerdict verdict) {
    switch (verdict) {
        case AccessibilityVerdict::working:
            return "funcionando (chamada real ao gerenciador de janelas ok)";
        case AccessibilityVerdict::workingUnverified:
            return "marcada como confiável; chamada real não confirmada";
        case AccessibilityVerdict::notGranted:
            return "não liberada para este processo";
        case AccessibilityVerdict::staleGrant:
            return "marcada como confiável, mas o sistema recusa as chamadas (entrada velha?)";
    }
    // Reached only for an out-of-range enum value, which falls back to the not-granted label.
    return "não liberada para este processo";
}

// Checks run in priority order: a successful real call decides first, whatever `trusted` says.
AccessibilityVerdict AccessibilityDiagnosis::evaluate(bool trusted, const AXProbeResult& probe) {
    using K = AXProbeResult::Kind;
    if (probe.kind == K::success) return AccessibilityVerdict::working;
    // Trusted but refused by the system means the grant entry no longer applies.
    if (trusted && probe.kind == K::apiDisabled) return AccessibilityVerdict::staleGrant;
    // Trusted, and the call failed for another reason (no target, a time-out code, another code).
    // The grant is kept as working, just unconfirmed.
    if (trusted) return AccessibilityVerdict::workingUnverified;
    return AccessibilityVerdict::notGranted;
}

std::optional<std::string> AccessibilityDiagnosis::guidance(AccessibilityVerdict verdict, bool attempted) {
    // No settings list grants this on Linux: the session itself does. The texts
    // send the user to the X11 (Xorg) session instead of a settings pane.
    switch (verdict) {
        case AccessibilityVerdict::working:
        case AccessibilityVerdict::workingUnverified:
            return std::nullopt;
        case AccessibilityVerdict::notGranted:
            // Before the user has asked, not being granted needs no help text yet.
            if (!attempted) return std::nullopt;
            return "Ainda sem permissão. No Linux não há lista para ligar: o Kelo precisa de uma sessão X11 (Xorg) "
                   "com um gerenciador de janelas. Se você está numa sessão Wayland, saia e entre de novo escolhendo "
                   "a sessão Xorg na tela de login; depois reinicie o Kelo.";
        case AccessibilityVerdict::staleGrant:
            return "Está marcada como liberada, mas o sistema recusa as chamadas do Kelo. Reinicie o Kelo. Se "
                   "continuar, saia e entre de novo escolhendo a sessão Xorg na tela de login.";
    }
    return std::nullopt;
}

// Mirrors guidance: a restart is offered exactly where guidance returns a text. That means always
// for staleGrant, and for notGranted only after an attempt.
bool AccessibilityDiagnosis::offersRestart(AccessibilityVerdict verdict, bool attempted) {
    switch (verdict) {
        case AccessibilityVerdict::staleGrant:
            return true;
        case AccessibilityVerdict::notGranted:
            return attempted;
        case AccessibilityVerdict::working:
        case AccessibilityVerdict::workingUnverified:
            return false;
    }
    return false;
}

}  // namespace kelo
