#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The effective look of a screen's closed panel, stored by its raw value.
enum class ShellStyle { notch, pill };

std::string toString(ShellStyle style);
std::optional<ShellStyle> shellStyleFromString(std::string_view text);

}  // namespace kelo
