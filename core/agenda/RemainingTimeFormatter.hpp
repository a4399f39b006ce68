#pragma once

#include <string>

namespace kelo {

// Time left before a meeting (or a keep-awake period), as the menu bar and
// the alerts write it. NaN reads as 0; infinite and huge values saturate.
namespace RemainingTimeFormatter {

// "agora" at 0 or less, "<1 min" below a minute, then whole minutes rounded
// up: "5 min", "1 h", "1 h 05".
std::string shortForm(double seconds);

// Before the start "em " and the short form; after it "agora" for the first
// minute, then "começou há <n> min" in whole minutes rounded down.
std::string sentence(double untilStart);

}  // namespace RemainingTimeFormatter

}  // namespace kelo
