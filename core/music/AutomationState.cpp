/*
 * Turns Apple Event status codes into Automation permission states and Portuguese diagnostic text.
 * describe words a raw code, the constructor sorts a code into a Kind and keeps the number only
 * when the kind is unknown, and label words the resulting state. ScriptResult's label reports a
 * query's outcome the same way.
 */
#include "core/music/AutomationState.hpp"

#include <fmt/format.h>

namespace kelo {

namespace AutomationStatusCode {

// A timeout (-1712), paramErr (-50) or any other code outside these four counts as fatal.
bool isNonFatal(std::int32_t code) {
    return code == allowed || code == procNotFound || code == errAEEventNotPermitted ||
           code == errAEEventWouldRequireUserConsent;
}

// Any unlisted code falls to the generic form; for example, -50 gives "código -50".
std::string describe(std::int32_t code) {
    switch (code) {
        case allowed:
            return "permitido (0)";
        case errAEEventNotPermitted:
            return "NEGADO pelo usuário (-1743)";
        case errAEEventWouldRequireUserConsent:
            return "ainda não perguntado (-1744)";
        case probeTimedOut:
            return "não determinado: a checagem passou do tempo limite (-1712)";
        case procNotFound:
            return "app de destino não está rodando (-600)";
        default:
            return fmt::format("código {}", code);
    }
}

}  // namespace AutomationStatusCode

// The state starts as unknown with code 0. Only the default branch stores the status, so every
// recognised kind carries 0 and equality between them does not depend on the code. For example,
// -50 gives unknown with code -50.
AutomationState::AutomationState(std::int32_t status) : kind_(Kind::unknown), code_(0) {
    switch (status) {
        case AutomationStatusCode::allowed:
            kind_ = Kind::allowed;
            break;
        case AutomationStatusCode::errAEEventNotPermitted:
            kind_ = Kind::denied;
            break;
        case AutomationStatusCode::errAEEventWouldRequireUserConsent:
            kind_ = Kind::notAsked;
            break;
        case AutomationStatusCode::procNotFound:
            kind_ = Kind::appNotRunning;
            break;
        default:
            code_ = status;
            break;
    }
}

// Unlike the status constructor, this does not classify the code, so unknown(0) stays unknown
// instead of becoming allowed.
AutomationState AutomationState::unknown(std::int32_t code) {
    return AutomationState(Kind::unknown, code);
}

std::string AutomationState::label() const {
    switch (kind_) {
        case Kind::allowed:
            return "permitida";
        case Kind::denied:
            return "NEGADA (-1743)";
        case Kind::notAsked:
            return "ainda não perguntada (-1744)";
        case Kind::appNotRunning:
            return "app fechado (-600)";
        case Kind::unknown:
            // The probe timeout gets its own wording; every other unknown code falls to the
            // generic text.
            if (code_ == AutomationStatusCode::probeTimedOut) return "não determinada (tempo esgotado, -1712)";
            return fmt::format("desconhecida (código {})", code_);
    }
    // Reached only for a Kind value outside the enumerators.
    return fmt::format("desconhecida (código {})", code_);
}

// The ok flag alone decides the text, so failed(0) still reads "erro 0".
std::string ScriptResult::label() const {
    if (ok_) return "ok";
    return fmt::format("erro {}", code_);
}

}  // namespace kelo
