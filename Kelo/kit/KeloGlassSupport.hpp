#pragma once

#include <string>
#include <string_view>

namespace kelo {

// What the platform's glass can do here: nothing. No Linux desktop draws it,
// and this build carries no glass drawing, so both answers are "não".
namespace KeloGlassSupport {

inline constexpr bool buildHasNativeGlass = false;
inline constexpr bool systemHasGlass = false;

// One line for the diagnostics report, ending with the caller's build text.
std::string tabsDiagnosticLine(std::string_view buildSDK);

}  // namespace KeloGlassSupport

}  // namespace kelo
