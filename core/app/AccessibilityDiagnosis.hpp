#pragma once

#include "core/app/AXProbeResult.hpp"

#include <optional>
#include <string>

namespace kelo {

// What Kelo concludes about its own access to the desktop's window and input
// services, from the session's static answer and one real call.
enum class AccessibilityVerdict { working, workingUnverified, notGranted, staleGrant };

bool isUsable(AccessibilityVerdict verdict);
// The text shown next to the permission.
std::string label(AccessibilityVerdict verdict);

namespace AccessibilityDiagnosis {

// The reset command for the application's identifier, shown to copy where
// the platform has one.
inline constexpr const char* tccutilCommand = "tccutil reset Accessibility app.kelo.Kelo";

// `trusted` is the session's static answer; the real call wins over it.
AccessibilityVerdict evaluate(bool trusted, const AXProbeResult& probe);
// Help shown under the verdict; `attempted` says the user already asked for the permission.
std::optional<std::string> guidance(AccessibilityVerdict verdict, bool attempted);
bool offersRestart(AccessibilityVerdict verdict, bool attempted);

}  // namespace AccessibilityDiagnosis

}  // namespace kelo
