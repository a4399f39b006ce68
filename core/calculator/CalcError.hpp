#pragma once

#include "core/support/Expected.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What a calculator value measures; `none` is a plain number or a percent.
enum class CalcDimension { none, length, mass, volume, time, temperature, data, speed };

std::string_view toString(CalcDimension dimension);
// Nothing for a text that names no dimension.
std::optional<CalcDimension> calcDimensionFromString(std::string_view raw);
// The name the error messages show ("comprimento", "número puro").
std::string_view nameWithArticle(CalcDimension dimension);

// Every way a calculation can fail, with what the user is told about it.
// Only the fields a kind uses are set; the rest keep their defaults.
struct CalcError {
    enum class Kind {
        unexpectedChar,
        invalidNumber,
        unknownName,
        unexpected,
        incompatible,
        cannotConvert,
        badArguments,
        needsInteger,
        tooLong,
        tooComplex,
        currency,
        bits,
        unexpectedEnd,
        missingParen,
        divisionByZero,
        noUnitToConvert,
        negativeSqrt,
        overflow,
        temperatureOp,
        unsupportedMultiplication,
        unsupportedDivision,
        percentMisuse,
        powerNeedsNumbers,
    };

    Kind kind = Kind::overflow;
    // The character, number text, word, token text or function name.
    std::string text;
    // 1-based character position (unexpectedChar, unexpected) or argument count (badArguments).
    int number = 0;
    CalcDimension first = CalcDimension::none;
    CalcDimension second = CalcDimension::none;

    static CalcError unexpectedChar(std::string character, int position);
    static CalcError invalidNumber(std::string text);
    static CalcError unknownName(std::string word);
    static CalcError unexpected(std::string tokenText, int position);
    static CalcError incompatible(CalcDimension a, CalcDimension b);
    static CalcError cannotConvert(CalcDimension from, CalcDimension to);
    static CalcError badArguments(std::string function, int expected);
    static CalcError needsInteger(std::string function);
    static CalcError of(Kind kind);

    // The Portuguese sentence shown to the user.
    std::string message() const;

    bool operator==(const CalcError&) const = default;
};

// Every calculator stage returns its value or the first error it met.
template <typename T>
using CalcExpected = Expected<T, CalcError>;

inline Unexpected<CalcError> calcFailure(CalcError error) {
    return Unexpected<CalcError>{std::move(error)};
}
inline Unexpected<CalcError> calcFailure(CalcError::Kind kind) {
    return calcFailure(CalcError::of(kind));
}

}  // namespace kelo
