#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::text {

// Machine text for numbers: independent of the process locale, which Qt sets
// from the environment (pt_BR would turn "24.5" into "24,5" in printf).

// Shortest text that reads back to the same double: "1", "0.1", "1e-05".
std::string formatShortest(double value);
// Fixed number of fraction digits, correctly rounded: formatFixed(2.25, 1) == "2.2".
std::string formatFixed(double value, int fractionDigits);
std::string formatInteger(std::int64_t value);
std::string formatUnsigned(std::uint64_t value);

// How a double prints in string interpolation: "1.0", "0.5", "1e-05", "1e+16", "nan", "inf".
std::string formatDoubleDescription(double value);

// The whole text must be one number ("+1", "-2.5", "1e3"); no blanks, no comma.
std::optional<double> parseDouble(std::string_view text);
std::optional<std::int64_t> parseInt64(std::string_view text);

// Replaces the decimal point of machine text with a comma, where a rule shows numbers that way.
std::string withDecimalComma(std::string_view machineNumber);

// Numbers shown to a Brazilian user: "1.234,5". Rounds half to even, as the platform does.
struct DecimalStyle {
    int minFractionDigits = 0;
    int maxFractionDigits = 2;
    bool grouping = true;
};
std::string formatDecimalPtBR(double value, DecimalStyle style = {});

}  // namespace kelo::text
