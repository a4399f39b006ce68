#pragma once

#include <optional>
#include <string>

namespace kelo::AXErrorNames {

// The name of an Accessibility error code ("cannotComplete" for -25204),
// "desconhecido" for a code the platform does not define. The Slack reader on
// this desktop reports its own failures with the same codes.
std::string name(int code);

// "AXError -25204 (cannotComplete)", the one form every text uses for a code;
// "sem código" when there is none.
std::string describe(std::optional<int> code);

}  // namespace kelo::AXErrorNames
