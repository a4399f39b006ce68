#pragma once

#include <string_view>

namespace kelo::text {

// Finder-style ordering for names shown to the user: case-insensitive,
// numbers by value ("nota 2" before "nota 10"), ties broken by case and then
// by code points so the order is total. Negative, zero or positive.
int localizedStandardCompare(std::string_view a, std::string_view b, const char* locale = "pt_BR");

}  // namespace kelo::text
