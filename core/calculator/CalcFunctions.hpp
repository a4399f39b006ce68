#pragma once

#include "core/calculator/CalcValue.hpp"

#include <string>
#include <unordered_set>
#include <vector>

namespace kelo::CalcFunctions {

// Normalised names a word followed by "(" is called by.
const std::unordered_set<std::string>& names();

// Calls the function `name` (normalised) with its arguments. abs, floor, ceil
// and round work on what the user sees: a percent as a percentage, a measure
// in its display unit, keeping the unit.
CalcExpected<CalcValue> apply(const std::string& name, const std::vector<CalcValue>& arguments);

}  // namespace kelo::CalcFunctions
