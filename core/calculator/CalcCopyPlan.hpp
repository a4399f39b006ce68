#pragma once

#include <optional>
#include <string>

namespace kelo {

// What Copy does in the calculator's field: the field's own selection first,
// else the current result, else nothing (the field's ordinary copy then runs).
struct CalcCopyPlan {
    enum class Kind { result, selection, nothing };

    Kind kind = Kind::nothing;
    std::string text;  // the result to copy, for `result`

    static CalcCopyPlan decide(int selectionLength, const std::optional<std::string>& resultText);

    bool operator==(const CalcCopyPlan&) const = default;
};

}  // namespace kelo
