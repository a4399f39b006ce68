#pragma once

#include <optional>
#include <string>

namespace kelo {

// A calculation as shown: "3,106855961 milhas", or "15%" with "= 0,15" under it.
struct CalcResult {
    std::string text;
    // A second line beginning "= ": a percent's fraction or a duration spelled out.
    std::optional<std::string> detail;
    // The number as shown: in the display unit; for a percent, the fraction.
    double value = 0;
    // The display unit's symbol, "%" for a percent, nothing for a plain number.
    std::optional<std::string> unitSymbol;

    bool operator==(const CalcResult&) const = default;
};

}  // namespace kelo
