#pragma once

#include <optional>
#include <string>

namespace kelo::CalcFormat {

// About ten significant digits with the decimal comma and no grouping
// ("0,3333333333", "1234567,5"); scientific from 10^15 and under 10^-9
// ("1,5e15", "2,5e-10"). Zero, infinities and NaN give "0".
std::string number(double x);

// Whole seconds from a minute up to 10^9 s spelled out ("1 d 2 h 3 min 4 s");
// nothing outside that range or for fractions of a second.
std::optional<std::string> compositeTime(double seconds);

}  // namespace kelo::CalcFormat
