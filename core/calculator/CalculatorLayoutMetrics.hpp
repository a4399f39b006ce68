#pragma once

namespace kelo {

// The calculator tab's vertical sizes, in points, and the rule that fits the
// keypad into the height the panel leaves.
namespace CalculatorLayoutMetrics {

inline constexpr double fieldHeight = 40;
inline constexpr double resultHeight = 36;
inline constexpr double sectionSpacing = 6;
inline constexpr double keySpacing = 5;
inline constexpr double verticalPadding = 4;
inline constexpr double minKeyHeight = 22;
inline constexpr double maxKeyHeight = 32;

struct Plan {
    bool showsKeypad = false;
    double keyHeight = 0;

    bool operator==(const Plan&) const = default;
};

// Keys share what is left under the field and the result; below the minimum
// key height the keypad is left out. Shown from 199 points; keys stop growing at 239.
Plan plan(double availableHeight, bool keypadWanted);

}  // namespace CalculatorLayoutMetrics

}  // namespace kelo
