#pragma once

#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <string>

namespace kelo {

// How a seek attempt ended.
struct SeekOutcome {
    enum class Kind { failed, blocked, ok };

    Kind kind = Kind::ok;
    int code = 0;  // failed: the script's error number (0 when it gave none)
    std::string reason;  // blocked: why nothing was sent

    static SeekOutcome failed(int code) { return {Kind::failed, code, {}}; }
    static SeekOutcome blocked(std::string reason) { return {Kind::blocked, 0, std::move(reason)}; }
    static SeekOutcome ok() { return {}; }

    // "ok", "não enviado (<reason>)" or "erro <code>".
    std::string label() const;

    bool operator==(const SeekOutcome&) const = default;
};

// The reasons the music model gives for a seek it did not send.
namespace SeekBlockReason {
inline constexpr const char* noAutomation = "sem Automação";
inline constexpr const char* playerClosed = "player fechado";
inline constexpr const char* unsupported = "player sem suporte";
}  // namespace SeekBlockReason

// The last seek attempt, for the diagnostics.
struct SeekRecord {
    std::string playerName;
    double target = 0;  // seconds
    SeekOutcome outcome;
    Date at;

    bool operator==(const SeekRecord&) const = default;
};

namespace SeekDiagnostics {

// "último seek: nenhum", or "último seek: Spotify, alvo 1:23 (83.500 s),
// resultado ok, às " and the time as `formatTime` writes it.
std::string describe(const std::optional<SeekRecord>& record, const std::function<std::string(Date)>& formatTime);

}  // namespace SeekDiagnostics

}  // namespace kelo
