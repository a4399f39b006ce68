/*
 * Implements the binary arithmetic between calculator values, plus negation. Plain numbers,
 * percents and measures are combined by dimension, and the unit of the result comes from the
 * operands or from CalcCatalog. Temperatures are refused by add, multiply and divide. Results that
 * can overflow pass through finite, which turns a non-finite number into an overflow error.
 */
#include "core/calculator/CalcOps.hpp"

#include "core/calculator/CalcCatalog.hpp"

#include <cmath>

namespace kelo::CalcOps {

namespace {

// Gates each arithmetic result, so no infinity or NaN is returned as a value.
CalcExpected<CalcValue> finite(CalcValue value) {
    if (!std::isfinite(value.number)) return calcFailure(CalcError::Kind::overflow);
    return value;
}

// Copies the dimension and unit of `like` but clears percentLiteral, so the result is no longer
// treated as a percent.
CalcValue withNumber(const CalcValue& like, double number) {
    CalcValue out = like;
    out.number = number;
    out.percentLiteral = false;
    return out;
}

bool isSpeedTimesTime(const CalcValue& a, const CalcValue& b) {
    return a.dim == CalcDimension::speed && b.dim == CalcDimension::time;
}

}  // namespace

// With b a percent and a not, the percent scales a: 200 + 10% is 200 × 1.1 = 220, and 200 − 10% is
// 180. Two percents add as percents: 10% + 5% is 15%.
CalcExpected<CalcValue> add(const CalcValue& a, const CalcValue& b, bool subtract) {
    const double s = subtract ? -1.0 : 1.0;
    if (a.isTemperature() || b.isTemperature()) return calcFailure(CalcError::Kind::temperatureOp);
    if (b.percentLiteral && a.percentLiteral) return finite(CalcValue::percent(a.number + s * b.number));
    if (b.percentLiteral) return finite(withNumber(a, a.number * (1 + s * b.number)));
    // Once either side is a measure, both must share a dimension. The result keeps a's unit.
    if (a.hasDimension() || b.hasDimension()) {
        if (a.dim != b.dim) return calcFailure(CalcError::incompatible(a.dim, b.dim));
        return finite(withNumber(a, a.number + s * b.number));
    }
    return finite(CalcValue::plain(a.number + s * b.number));
}

CalcExpected<CalcValue> multiply(const CalcValue& a, const CalcValue& b) {
    if (a.isTemperature() || b.isTemperature()) return calcFailure(CalcError::Kind::temperatureOp);
    const double product = a.number * b.number;
    if (!a.hasDimension() && !b.hasDimension()) return finite(CalcValue::plain(product));
    if (a.hasDimension() && b.hasDimension()) {
        // Speed times time gives a length, in either order. The length unit is derived from the
        // speed's unit by CalcCatalog.
        if (isSpeedTimesTime(a, b)) return finite(CalcValue::measure(product, CalcCatalog::lengthUnit(a.unit)));
        if (isSpeedTimesTime(b, a)) return finite(CalcValue::measure(product, CalcCatalog::lengthUnit(b.unit)));
        return calcFailure(CalcError::Kind::unsupportedMultiplication);
    }
    // A measure times a plain number keeps the measure's unit.
    return finite(withNumber(a.hasDimension() ? a : b, product));
}

CalcExpected<CalcValue> divide(const CalcValue& a, const CalcValue& b) {
    if (a.isTemperature() || b.isTemperature()) return calcFailure(CalcError::Kind::temperatureOp);
    // Checked before dividing, so a zero divisor is an error rather than an infinity.
    if (b.number == 0) return calcFailure(CalcError::Kind::divisionByZero);
    const double quotient = a.number / b.number;
    if (!b.hasDimension()) {
        if (!a.hasDimension()) return finite(CalcValue::plain(quotient));
        return finite(withNumber(a, quotient));
    }
    // Equal dimensions cancel into a plain ratio, so 10 km / 5 km is 2.
    if (a.dim == b.dim) return finite(CalcValue::plain(quotient));
    if (a.dim == CalcDimension::length && b.dim == CalcDimension::time) {
        return finite(CalcValue::measure(quotient, CalcCatalog::speedUnit(a.unit)));
    }
    if (a.dim == CalcDimension::length && b.dim == CalcDimension::speed) {
        static const CalcUnit& hours = CalcCatalog::unitWithSymbol("h");
        static const CalcUnit& seconds = CalcCatalog::unitWithSymbol("s");
        static const CalcUnit& kmh = CalcCatalog::unitWithSymbol("km/h");
        static const CalcUnit& mph = CalcCatalog::unitWithSymbol("mph");
        static const CalcUnit& knots = CalcCatalog::unitWithSymbol("n\u00F3s");
        // Distance over speed gives hours when the speed is km/h, mph or nós, and seconds
        // otherwise. The units are looked up once and held by static references.
        const bool inHours = b.unit && (*b.unit == kmh || *b.unit == mph || *b.unit == knots);
        return finite(CalcValue::measure(quotient, inHours ? hours : seconds));
    }
    return calcFailure(CalcError::Kind::unsupportedDivision);
}

CalcValue negate(const CalcValue& a) {
    CalcValue out = a;
    if (a.isTemperature() && a.unit) {
        // A temperature is negated on its shown scale by combining the unit's offset and factor
        // with the shown value, instead of negating the stored number.
        out.number = a.unit->offset - a.unit->factor * a.unit->shown(a.number);
    } else {
        out.number = -a.number;
    }
    return out;
}

CalcExpected<CalcValue> power(const CalcValue& base, const CalcValue& exponent) {
    if (base.hasDimension() || exponent.hasDimension()) return calcFailure(CalcError::Kind::powerNeedsNumbers);
    const double r = std::pow(base.number, exponent.number);
    // A NaN from pow, for instance a negative base with a fractional exponent, is reported as
    // negativeSqrt, and an infinity is reported as overflow.
    if (std::isnan(r)) return calcFailure(CalcError::Kind::negativeSqrt);
    if (std::isinf(r)) return calcFailure(CalcError::Kind::overflow);
    return CalcValue::plain(r);
}

}  // namespace kelo::CalcOps
