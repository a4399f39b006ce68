#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// One key of the on-screen keypad.
struct CalcKey {
    enum class Kind {
        digit,
        decimal,
        add,
        subtract,
        multiply,
        divide,
        percent,
        openParen,
        closeParen,
        clear,
        backspace,
        equals,
    };

    Kind kind = Kind::digit;
    int digit = 0;  // only for `digit`; 0 to 9 on the keypad

    static constexpr CalcKey digitKey(int n) { return CalcKey{Kind::digit, n}; }
    static constexpr CalcKey of(Kind kind) { return CalcKey{kind, 0}; }

    // What the key shows: "7", ",", "−", "×", "⌫"…
    std::string label() const;
    // The text the key types; none for clear, backspace and equals. Only
    // characters the calculator's lexer reads.
    std::optional<std::string> insertion() const;
    // Spoken by screen readers: "vírgula", "dividido por"…
    std::string accessibilityLabel() const;
    // The four arithmetic operators, drawn emphasized with "=".
    bool isOperator() const;

    bool operator==(const CalcKey& other) const {
        return kind == other.kind && (kind != Kind::digit || digit == other.digit);
    }
};

struct CalcKeyCell {
    CalcKey key;
    int span = 1;  // columns the key covers

    bool operator==(const CalcKeyCell&) const = default;
};

// The fixed keypad: four rows on a grid of six columns.
namespace CalculatorKeypadLayout {
inline constexpr int columns = 6;
const std::vector<std::vector<CalcKeyCell>>& rows();
}  // namespace CalculatorKeypadLayout

}  // namespace kelo

template <>
struct std::hash<kelo::CalcKey> {
    std::size_t operator()(const kelo::CalcKey& key) const noexcept {
        const int digit = key.kind == kelo::CalcKey::Kind::digit ? key.digit : 0;
        return std::hash<int>{}(static_cast<int>(key.kind) * 1021 + digit);
    }
};
