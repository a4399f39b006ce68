#pragma once

#include "core/cursor/CursorSettings.hpp"
#include "core/cursor/CursorUsage.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The one state the Cursor tab shows; stored and logged by case name.
enum class CursorUsagePhase { disabled, needsConsent, needsLogin, loading, ready, unreadable };

inline constexpr std::array<CursorUsagePhase, 6> allCursorUsagePhases = {
    CursorUsagePhase::disabled, CursorUsagePhase::needsConsent, CursorUsagePhase::needsLogin,
    CursorUsagePhase::loading,  CursorUsagePhase::ready,        CursorUsagePhase::unreadable};

std::string toString(CursorUsagePhase phase);
// Nothing for any other text.
std::optional<CursorUsagePhase> cursorUsagePhaseFromString(std::string_view text);

namespace CursorPhaseResolver {

// First match wins: feature off, no consent, no session, reading, a failure
// (it outranks a record still held), no record yet (unreadable too), ready.
CursorUsagePhase phase(const CursorSettings& settings, bool hasCookie, bool loading,
                       const std::optional<CursorUsage>& usage, const std::optional<CursorReadFailure>& failure);

}  // namespace CursorPhaseResolver

}  // namespace kelo
