/*
 * Evaluates the calculator's named functions on already computed values. apply checks the argument
 * count for the name, then dispatches. sqrt works only on plain numbers, and pow hands off to
 * CalcOps::power. abs, floor, ceil and round go through onShownNumber, which applies the operation
 * to the number as displayed and converts the result back into the value's stored form. round
 * takes its optional decimal count from roundingDecimals, which allows only whole numbers from 0
 * up to kMaxRoundingDecimals.
 */
#include "core/calculator/CalcFunctions.hpp"

#include "core/calculator/CalcOps.hpp"
#include "core/support/NumericCast.hpp"

#include <array>
#include <cmath>

namespace kelo::CalcFunctions {

namespace {

// The highest decimal count round accepts, so the scale in roundedTo is at most 10^12.
constexpr int kMaxRoundingDecimals = 12;

// Runs `op` on the number the user sees and turns the result back into the value's form.
template <typename Op>
CalcExpected<CalcValue> onShownNumber(const CalcValue& value, Op op) {
    CalcValue out = value;
    if (value.percentLiteral) {
        // A percent is stored as a fraction but shown as a percentage. For floor of 0.125, the
        // shown 12.5 floors to 12, and dividing by 100 gives 0.12.
        out.number = op(value.number * 100) / 100;
    } else if (value.hasDimension() && value.unit) {
        // The stored number goes through unit->shown before op and back through unit->base after
        // it. Flooring a measure therefore floors what the user reads, and the unit is kept.
        out.number = value.unit->base(op(value.unit->shown(value.number)));
    } else {
        out.number = op(value.number);
    }
    // A non-finite result, whether from op or from converting back, becomes an overflow error
    // rather than a value.
    if (!std::isfinite(out.number)) return calcFailure(CalcError::Kind::overflow);
    return out;
}

// The second argument of round must be a dimensionless whole number from 0 to 12. Anything else
// yields the needsInteger error for "round".
CalcExpected<int> roundingDecimals(const CalcValue& argument) {
    if (argument.hasDimension()) return calcFailure(CalcError::needsInteger("round"));
    const std::optional<int> k = checkedInt(argument.number);
    // Casting the checked int back and comparing it rejects fractional input such as 2.5, even if
    // checkedInt truncates it.
    if (!k || static_cast<double>(*k) != argument.number || *k < 0 || *k > kMaxRoundingDecimals) {
        return calcFailure(CalcError::needsInteger("round"));
    }
    return *k;
}

// Rounds by scaling, rounding half away from zero with std::round, and scaling back. For example,
// 1.25 with 1 decimal scales to 12.5, rounds to 13 and gives 1.3.
double roundedTo(double x, int decimals) {
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    // So large a number has no fraction left to round; scaling it would only overflow.
    if (!std::isfinite(scaled)) return x;
    return std::round(scaled) / scale;
}

}  // namespace

// Built once on first call. Each name here has a branch in apply, and raiz, piso and teto share a
// branch with sqrt, floor and ceil.
const std::unordered_set<std::string>& names() {
    static const std::unordered_set<std::string> set = {"sqrt", "raiz", "pow",  "abs",  "floor",
                                                        "piso", "ceil", "teto", "round"};
    return set;
}

// Names are compared in sequence. A name with no branch fails with unknownName, even if the caller
// checked it against names().
CalcExpected<CalcValue> apply(const std::string& name, const std::vector<CalcValue>& arguments) {
    const auto count = arguments.size();
    if (name == "sqrt" || name == "raiz") {
        if (count != 1) return calcFailure(CalcError::badArguments(name, 1));
        const CalcValue& x = arguments[0];
        // A measure or a percent is refused with the same error kind that power uses for
        // non-numbers. A negative plain number then gets its own error.
        if (x.hasDimension() || x.percentLiteral) return calcFailure(CalcError::Kind::powerNeedsNumbers);
        if (x.number < 0) return calcFailure(CalcError::Kind::negativeSqrt);
        return CalcValue::plain(std::sqrt(x.number));
    }
    if (name == "pow") {
        if (count != 2) return calcFailure(CalcError::badArguments(name, 2));
        // pow applies the same rules and errors as the "^" operator path in CalcOps.
        return CalcOps::power(arguments[0], arguments[1]);
    }
    if (name == "abs") {
        if (count != 1) return calcFailure(CalcError::badArguments(name, 1));
        return onShownNumber(arguments[0], [](double x) { return std::fabs(x); });
    }
    if (name == "floor" || name == "piso") {
        if (count != 1) return calcFailure(CalcError::badArguments(name, 1));
        return onShownNumber(arguments[0], [](double x) { return std::floor(x); });
    }
    if (name == "ceil" || name == "teto") {
        if (count != 1) return calcFailure(CalcError::badArguments(name, 1));
        return onShownNumber(arguments[0], [](double x) { return std::ceil(x); });
    }
    if (name == "round") {
        // With one argument, decimals stays 0, so round gives a whole number.
        if (count != 1 && count != 2) return calcFailure(CalcError::badArguments(name, 2));
        int decimals = 0;
        if (count == 2) {
            const CalcExpected<int> k = roundingDecimals(arguments[1]);
            if (!k) return calcFailure(k.error());
            decimals = *k;
        }
        // decimals is captured by value, and the lambda then runs inside onShownNumber like the
        // other rounding functions.
        return onShownNumber(arguments[0], [decimals](double x) { return roundedTo(x, decimals); });
    }
    return calcFailure(CalcError::unknownName(name));
}

}  // namespace kelo::CalcFunctions
