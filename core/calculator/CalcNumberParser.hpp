#pragma once

#include <optional>
#include <string_view>

namespace kelo::CalcNumberParser {

// Reads one number literal of ASCII digits, "." and "," written either the
// Brazilian way ("1.234,56") or the English way ("1,234.56"). A lone "," is
// the decimal comma; a lone "." is the decimal point ("1.234" is 1.234);
// two or more dots alone must be thousands groups ("1.234.567").
// Nothing when the text is no valid number.
std::optional<double> parse(std::string_view text);

}  // namespace kelo::CalcNumberParser
