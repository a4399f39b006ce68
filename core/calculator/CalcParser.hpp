#pragma once

#include "core/calculator/CalcLexer.hpp"
#include "core/calculator/CalcResult.hpp"
#include "core/calculator/CalcValue.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// Evaluates one token list while parsing it (no syntax tree), lowest precedence first:
//   conversion  sum { ("em" | "para" | "->" | "→") target }
//   sum         term { ("+" | "-") term }
//   term        unary { ("*" | "/" | "de") unary }
//   unary       ("-" | "+") unary | power
//   power       postfix [ "^" unary ]
//   postfix     primary [ "%" | unit [compound time] ]
//   primary     number | "(" conversion ")" | call | "pi" | "e" | unit
// One parser serves one evaluation.
class CalcParser {
public:
    // Nesting beyond this fails with `tooComplex` before the stack is at risk.
    static constexpr int maxDepth = 48;

    explicit CalcParser(std::vector<CalcToken> tokens);

    CalcExpected<CalcValue> parseAll();

    // The display texts of a final value; `overflow` when it cannot be shown.
    static CalcExpected<CalcResult> makeResult(const CalcValue& value);

private:
    CalcExpected<CalcValue> parseConversion();
    CalcExpected<CalcValue> parseTerm();
    CalcExpected<CalcValue> parseUnary();
    CalcExpected<CalcValue> parsePower();
    CalcExpected<CalcValue> parsePostfix();
    CalcExpected<CalcValue> parsePrimary();
    CalcExpected<CalcValue> parseCall(const std::string& name);
    CalcExpected<CalcValue> convert(const CalcValue& value);
    // A unit at the cursor, consumed only when read; fails for bit spellings and unknown words.
    CalcExpected<std::optional<CalcUnit>> readUnit();
    CalcExpected<CalcValue> composeTime(CalcValue value, const CalcUnit& unit);

    bool atEnd() const { return index_ >= tokens_.size(); }
    const CalcToken* peek(std::size_t ahead = 0) const;
    bool nextIs(CalcTokenKind kind) const;
    // The normalised word of an ident token at the cursor (+ ahead), or empty.
    const std::string& keyAt(std::size_t ahead = 0) const;
    bool isConversionKeyword() const;
    CalcError unexpectedHere() const;

    std::vector<CalcToken> tokens_;
    // Normalised words, one per token (empty for non-words), so each is folded once.
    std::vector<std::string> keys_;
    std::size_t index_ = 0;
    int depth_ = 0;
};

}  // namespace kelo
