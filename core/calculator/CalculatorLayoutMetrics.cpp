/*
 * Decides whether the keypad fits into a given height and, if it does, how tall each key row is.
 */
#include "core/calculator/CalculatorLayoutMetrics.hpp"

#include "core/calculator/CalcKey.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

CalculatorLayoutMetrics::Plan CalculatorLayoutMetrics::plan(double availableHeight, bool keypadWanted) {
    if (!keypadWanted) return {};
    const double rows = static_cast<double>(CalculatorKeypadLayout::rows().size());
    const double above = fieldHeight + resultHeight + sectionSpacing + 2 * verticalPadding;
    const double gaps = (rows - 1) * keySpacing + sectionSpacing;
    // With the layout's four rows, the fixed parts take 90 points and the gaps 21, so 199 points
    // gives (199 - 111) / 4 = 22.
    const double keyHeight = (availableHeight - above - gaps) / rows;
    // An infinite or NaN height fails isfinite, and a negative one falls below the minimum; both
    // give the empty plan.
    if (!std::isfinite(keyHeight) || keyHeight < minKeyHeight) return {};
    return {true, std::min(keyHeight, maxKeyHeight)};
}

}  // namespace kelo
