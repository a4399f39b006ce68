#pragma once

#include "core/calculator/CalcResult.hpp"

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace kelo {

// What the calculator shows for one input: a result, a failure sentence, or nothing.
class CalcOutcome {
public:
    enum class Kind { value, failure, empty };

    static CalcOutcome value(CalcResult result) {
        return CalcOutcome(Storage(std::in_place_index<0>, std::move(result)));
    }
    static CalcOutcome failure(std::string message) {
        return CalcOutcome(Storage(std::in_place_index<1>, std::move(message)));
    }
    static CalcOutcome empty() { return CalcOutcome(Storage(std::in_place_index<2>)); }

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    // The result of a `value` outcome, else null.
    const CalcResult* result() const { return std::get_if<0>(&storage_); }
    // The sentence of a `failure` outcome, else null.
    const std::string* failureMessage() const { return std::get_if<1>(&storage_); }

    bool operator==(const CalcOutcome&) const = default;

private:
    using Storage = std::variant<CalcResult, std::string, std::monostate>;
    explicit CalcOutcome(Storage storage) : storage_(std::move(storage)) {}
    Storage storage_;
};

namespace CalculatorEngine {

// Shown on the tab, in this order.
inline constexpr std::array<std::string_view, 7> examples = {
    "2h30 + 45min", "15% de 340", "5km em milhas", "72 F em C", "1,5 GB em MB", "3 * (4 + 5)", "sqrt(144) + pi",
};

// The single entry into the calculator language; never fails.
CalcOutcome evaluate(std::string_view input);

}  // namespace CalculatorEngine

}  // namespace kelo
