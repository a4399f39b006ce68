#pragma once

#include <cstdint>
#include <string>

namespace kelo {

// The outcome of one real call against the desktop's window service, made to
// see whether the calls Kelo depends on are actually answered.
struct AXProbeResult {
    enum class Kind { success, apiDisabled, noTarget, other };

    // The platform's codes: the call was refused for this process; the call could not be completed
    // (what a time-out reports).
    static constexpr std::int32_t apiDisabledCode = -25211;
    static constexpr std::int32_t cannotCompleteCode = -25204;

    Kind kind = Kind::noTarget;
    // The error, for `other` only.
    std::int32_t code = 0;

    static AXProbeResult success() { return {Kind::success, 0}; }
    static AXProbeResult apiDisabled() { return {Kind::apiDisabled, 0}; }
    static AXProbeResult noTarget() { return {Kind::noTarget, 0}; }
    static AXProbeResult other(std::int32_t code) { return {Kind::other, code}; }
    // 0 is success, the refusal code apiDisabled, anything else other(code).
    static AXProbeResult fromErrorCode(std::int32_t code);

    // "success", "apiDisabled", "noTarget", "other(-25204)".
    std::string logText() const;

    bool operator==(const AXProbeResult&) const = default;
};

}  // namespace kelo
