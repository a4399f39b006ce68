#pragma once

#include "core/calculator/CalcValue.hpp"

namespace kelo::CalcOps {

// Arithmetic on base values, with the rules for units, percents and
// temperatures. Every result that is not finite fails with `overflow`.

// "340 + 15%" adds 15 % of 340; measures add only within one dimension and keep the left unit.
CalcExpected<CalcValue> add(const CalcValue& a, const CalcValue& b, bool subtract);
// A measure times a number, or speed × time giving a length.
CalcExpected<CalcValue> multiply(const CalcValue& a, const CalcValue& b);
// A measure ÷ a number, ÷ the same measure, length ÷ time, length ÷ speed.
CalcExpected<CalcValue> divide(const CalcValue& a, const CalcValue& b);
// A temperature negates its shown value ("-5 °C"); dimension, unit and percent stay.
CalcValue negate(const CalcValue& a);
// Plain numbers only; the result is plain.
CalcExpected<CalcValue> power(const CalcValue& base, const CalcValue& exponent);

}  // namespace kelo::CalcOps
