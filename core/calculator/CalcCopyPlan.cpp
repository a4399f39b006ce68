/*
 * Picks Copy's action by priority: any selected characters, then a non-empty result, else nothing
 * with empty text.
 */
#include "core/calculator/CalcCopyPlan.hpp"

namespace kelo {

CalcCopyPlan CalcCopyPlan::decide(int selectionLength, const std::optional<std::string>& resultText) {
    if (selectionLength > 0) return {Kind::selection, {}};
    if (resultText && !resultText->empty()) return {Kind::result, *resultText};
    return {Kind::nothing, {}};
}

}  // namespace kelo
