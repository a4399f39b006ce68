#pragma once

#include "core/calculator/CalcKey.hpp"

#include <string>
#include <string_view>

namespace kelo {

class Defaults;

// The input field's text and selection. Positions count UTF-16 code units,
// the unit the text field's cursor and selection use.
struct CalcEditState {
    std::string text;
    int selectionLocation = 0;
    int selectionLength = 0;

    // The caret at the end of `text`.
    static CalcEditState atEnd(std::string text);
    // Location into 0…length, selection length into 0…(length − location).
    CalcEditState clamped() const;

    bool operator==(const CalcEditState&) const = default;
};

struct CalcKeyResult {
    CalcEditState state;
    bool confirms = false;  // the "=" key: the caller commits the calculation

    bool operator==(const CalcKeyResult&) const = default;
};

// How a keypad key edits the field: at the caret, replacing a selection.
namespace CalculatorKeypad {

CalcKeyResult apply(const CalcKey& key, const CalcEditState& state);
// Replaces the selection with `inserted` and puts the caret after it.
CalcEditState insert(std::string_view inserted, const CalcEditState& state);

}  // namespace CalculatorKeypad

// Whether the user wants the keypad under the field.
namespace CalculatorKeypadPreference {
inline constexpr const char* showKeypadKey = "kelo.calculator.showKeypad";
inline constexpr bool showKeypadDefault = true;

// The stored value, or the default when nothing is stored.
bool isVisible(const Defaults& defaults);
}  // namespace CalculatorKeypadPreference

}  // namespace kelo
