#pragma once

#include "core/calculator/CalcValue.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelo::CalcCatalog {

// The lookup key of a word: leading "°"/"º" removed, then case and
// diacritics folded ("°C" → "c", "Milímetros" → "milimetros").
std::string normalize(std::string_view word);

// The units in catalogue order.
const std::vector<CalcUnit>& units();

// Every accepted spelling, normalised, to its unit; compound units are keyed
// "first/second" ("km/h"). Built once, read-only afterwards.
const std::unordered_map<std::string, CalcUnit>& table();

// The unit of a normalised spelling, or nothing.
const CalcUnit* unit(const std::string& key);

// Bit units are refused rather than mistaken for bytes: "Kb", "Mb", … "Pb"
// (exactly that case) and "bit"/"bits" in any case.
bool isBitsSpelling(std::string_view typedWord);

// The length a speed × time product is shown in (km/h → km, mph → milhas, else m).
CalcUnit lengthUnit(const std::optional<CalcUnit>& forSpeed);
// The speed a length ÷ time quotient is shown in (km → km/h, milhas → mph, else m/s).
CalcUnit speedUnit(const std::optional<CalcUnit>& forLength);

// The catalogue unit shown with `symbol` ("h", "km/h"), for the units the rules name.
const CalcUnit& unitWithSymbol(std::string_view symbol);

}  // namespace kelo::CalcCatalog
