#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// Apple Event status codes the Automation rules tell apart.
namespace AutomationStatusCode {

inline constexpr std::int32_t allowed = 0;
inline constexpr std::int32_t errAEEventNotPermitted = -1743;
inline constexpr std::int32_t errAEEventWouldRequireUserConsent = -1744;
inline constexpr std::int32_t procNotFound = -600;
inline constexpr std::int32_t paramErr = -50;
// The Apple Event time-out, reused for a permission question nobody answered in time.
inline constexpr std::int32_t probeTimedOut = -1712;

// A definite answer: allowed, denied, not asked yet, or not running.
bool isNonFatal(std::int32_t code);
// The words for a status code: "permitido (0)", "NEGADO pelo usuário (-1743)",
// "ainda não perguntado (-1744)", "não determinado: a checagem passou do
// tempo limite (-1712)", "app de destino não está rodando (-600)", else
// "código " and the code.
std::string describe(std::int32_t code);

}  // namespace AutomationStatusCode

// An application's Automation permission as a status code tells it. An absent
// optional state means the application was never asked about.
class AutomationState {
public:
    enum class Kind { unknown, allowed, denied, notAsked, appNotRunning };

    explicit AutomationState(std::int32_t status);
    static AutomationState unknown(std::int32_t code);
    static AutomationState allowed() { return AutomationState(AutomationStatusCode::allowed); }
    static AutomationState denied() { return AutomationState(AutomationStatusCode::errAEEventNotPermitted); }
    static AutomationState notAsked() {
        return AutomationState(AutomationStatusCode::errAEEventWouldRequireUserConsent);
    }
    static AutomationState appNotRunning() { return AutomationState(AutomationStatusCode::procNotFound); }

    Kind kind() const { return kind_; }
    // The code of an unknown state; 0 for the others.
    std::int32_t unknownCode() const { return code_; }
    // Allowed or denied: a state no silent question can change.
    bool isSettled() const { return kind_ == Kind::allowed || kind_ == Kind::denied; }

    std::string label() const;

    bool operator==(const AutomationState&) const = default;

private:
    AutomationState(Kind kind, std::int32_t code) : kind_(kind), code_(code) {}

    Kind kind_;
    std::int32_t code_;
};

// The outcome of a player's last state query, kept for the diagnostics.
class ScriptResult {
public:
    static ScriptResult ok() { return ScriptResult(true, 0); }
    static ScriptResult failed(int code) { return ScriptResult(false, code); }

    bool isOK() const { return ok_; }
    // The error number of a failure; 0 for ok.
    int code() const { return code_; }

    // "ok", or "erro " and the code.
    std::string label() const;

    bool operator==(const ScriptResult&) const = default;

private:
    ScriptResult(bool ok, int code) : ok_(ok), code_(code) {}

    bool ok_;
    int code_;
};

}  // namespace kelo
