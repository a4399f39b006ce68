#pragma once

#include "core/calculator/CalcError.hpp"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kelo {

enum class CalcTokenKind {
    number,  // a number literal; its value is in `CalcToken::number`
    ident,  // a word; the word as typed is `CalcToken::text`
    plus,  // "+"
    minus,  // "-", "−", "–"
    star,  // "*", "×"
    slash,  // "/", "÷"
    caret,  // "^"
    lparen,  // "("
    rparen,  // ")"
    semicolon,  // ";"
    comma,  // "," outside a number
    percent,  // "%"
    arrow,  // "→", "->"
};

struct CalcToken {
    CalcTokenKind kind = CalcTokenKind::number;
    double number = 0;  // the value read, for `number` tokens only
    // 1-based index, in user-perceived characters of the trimmed input, of the token's first character.
    int position = 1;
    // Whitespace right before the token; glues "km/h" and "2h30" only when written without spaces.
    bool spaceBefore = false;
    // The characters exactly as typed ("1.234,56", "Km", "×", "->").
    std::string text;

    bool operator==(const CalcToken&) const = default;
};

namespace CalcLexer {

// Longer inputs are refused before any other work.
inline constexpr int maxCharacters = 300;

// Normalised currency words; any of them refuses the whole input.
const std::unordered_set<std::string>& currencyWords();

// Splits the trimmed input into tokens, stopping at the first error
// (tooLong, invalidNumber, currency, unexpectedChar).
CalcExpected<std::vector<CalcToken>> tokenize(std::string_view input);

}  // namespace CalcLexer

}  // namespace kelo
