#pragma once

#include "core/calculator/CalcError.hpp"

#include <optional>
#include <string>

namespace kelo {

// A unit of the catalogue. n of it is the base value n × factor + offset.
struct CalcUnit {
    std::string symbol;  // shown after the number: "km", "°C", "milhas"
    CalcDimension dim = CalcDimension::none;
    double factor = 1;
    double offset = 0;  // non-zero only for °C and °F

    // The number shown for a base value: (base − offset) ÷ factor.
    double shown(double base) const { return (base - offset) / factor; }
    // The base value of a shown number.
    double base(double shownNumber) const { return shownNumber * factor + offset; }

    bool operator==(const CalcUnit&) const = default;
};

// What every stage of a calculation passes around.
struct CalcValue {
    // In the base unit of `dim` (metres, grams, litres, seconds, kelvin, bytes,
    // metres per second), or the plain number; a percent holds its fraction.
    double number = 0;
    CalcDimension dim = CalcDimension::none;
    // The display unit: present exactly when `dim` is not none.
    std::optional<CalcUnit> unit;
    // Shown ×100 with "%"; a percent never has a dimension.
    bool percentLiteral = false;

    static CalcValue plain(double number) { return CalcValue{number, CalcDimension::none, std::nullopt, false}; }
    static CalcValue percent(double fraction) { return CalcValue{fraction, CalcDimension::none, std::nullopt, true}; }
    static CalcValue measure(double base, const CalcUnit& unit) { return CalcValue{base, unit.dim, unit, false}; }

    bool hasDimension() const { return dim != CalcDimension::none; }
    bool isTemperature() const { return dim == CalcDimension::temperature; }

    bool operator==(const CalcValue&) const = default;
};

}  // namespace kelo
