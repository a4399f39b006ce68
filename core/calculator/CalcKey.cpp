/*
 * Gives each keypad key its visible label, the text it types, and its spoken name, and defines the
 * fixed grid of keys. insertion reuses label, so a key types exactly what it shows. The glyphs
 * chosen are ones the lexer reads as operators. rows builds the grid once and returns the same
 * static layout on every call.
 */
#include "core/calculator/CalcKey.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string CalcKey::label() const {
    switch (kind) {
        case Kind::digit:
            // Digits are formatted through the shared number-text helper, both for display and for
            // screen readers.
            return text::formatInteger(digit);
        case Kind::decimal:
            // The decimal key types a comma. The number parser reads a lone comma as the decimal
            // separator, so "2,5" is 2.5.
            return ",";
        case Kind::add:
            return "+";
        case Kind::subtract:
            // The typographic minus, times and division signs are shown and typed. The lexer maps
            // each of them to the same token as its ASCII form.
            return "\u2212";
        case Kind::multiply:
            return "\u00D7";
        case Kind::divide:
            return "\u00F7";
        case Kind::percent:
            return "%";
        case Kind::openParen:
            return "(";
        case Kind::closeParen:
            return ")";
        case Kind::clear:
            return "C";
        case Kind::backspace:
            return "\u232B";
        case Kind::equals:
            return "=";
    }
    // Reached only for a kind value outside the enumerators, and then it gives an empty label.
    return {};
}

std::optional<std::string> CalcKey::insertion() const {
    switch (kind) {
        case Kind::clear:
        case Kind::backspace:
        case Kind::equals:
            return std::nullopt;
        default:
            // The label of every other kind is its insertion, including digits, the comma, the
            // operators, "%" and the parentheses.
            return label();
    }
}

std::string CalcKey::accessibilityLabel() const {
    switch (kind) {
        case Kind::digit:
            return text::formatInteger(digit);
        case Kind::decimal:
            return "vírgula";
        case Kind::add:
            return "mais";
        case Kind::subtract:
            return "menos";
        case Kind::multiply:
            return "vezes";
        case Kind::divide:
            return "dividido por";
        case Kind::percent:
            return "por cento";
        case Kind::openParen:
            return "abre parênteses";
        case Kind::closeParen:
            return "fecha parênteses";
        case Kind::clear:
            return "limpar tudo";
        case Kind::backspace:
            return "apagar";
        case Kind::equals:
            return "igual";
    }
    return {};
}

bool CalcKey::isOperator() const {
    return kind == Kind::add || kind == Kind::subtract || kind == Kind::multiply || kind == Kind::divide;
}

const std::vector<std::vector<CalcKeyCell>>& CalculatorKeypadLayout::rows() {
    using K = CalcKey::Kind;
    // Every row covers the six columns: the first three rows have six single-span keys, and the
    // last has 0 spanning 3, "+" spanning 1 and "=" spanning 2.
    static const std::vector<std::vector<CalcKeyCell>> layout = {
        {{CalcKey::digitKey(7)},
         {CalcKey::digitKey(8)},
         {CalcKey::digitKey(9)},
         {CalcKey::of(K::divide)},
         {CalcKey::of(K::openParen)},
         {CalcKey::of(K::closeParen)}},
        {{CalcKey::digitKey(4)},
         {CalcKey::digitKey(5)},
         {CalcKey::digitKey(6)},
         {CalcKey::of(K::multiply)},
         {CalcKey::of(K::percent)},
         {CalcKey::of(K::clear)}},
        {{CalcKey::digitKey(1)},
         {CalcKey::digitKey(2)},
         {CalcKey::digitKey(3)},
         {CalcKey::of(K::subtract)},
         {CalcKey::of(K::decimal)},
         {CalcKey::of(K::backspace)}},
        {{CalcKey::digitKey(0), 3}, {CalcKey::of(K::add)}, {CalcKey::of(K::equals), 2}},
    };
    return layout;
}

}  // namespace kelo
