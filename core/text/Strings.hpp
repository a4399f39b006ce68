#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo::text {

// Byte-level helpers for ASCII separators; they never split inside a UTF-8 sequence
// because separators are ASCII.

std::string join(const std::vector<std::string>& parts, std::string_view separator);
// Every piece, empty ones included: split("a,,b", ',') == {"a", "", "b"}.
std::vector<std::string> split(std::string_view text, char separator);
std::string replacingAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace kelo::text
