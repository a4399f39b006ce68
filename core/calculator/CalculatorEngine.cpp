/*
 * Trims the input, tokenizes it, parses and evaluates the tokens, then formats the value; the
 * first stage that fails supplies its message. Blank input or an empty token list yields an empty
 * outcome, and any std::exception becomes one fixed failure sentence.
 */
#include "core/calculator/CalculatorEngine.hpp"

#include "core/calculator/CalcLexer.hpp"
#include "core/calculator/CalcParser.hpp"
#include "core/text/Whitespace.hpp"

#include <exception>

namespace kelo::CalculatorEngine {

namespace {

CalcOutcome evaluateTrimmed(const std::string& input) {
    CalcExpected<std::vector<CalcToken>> tokens = CalcLexer::tokenize(input);
    if (!tokens) return CalcOutcome::failure(tokens.error().message());
    if (tokens->empty()) return CalcOutcome::empty();

    CalcParser parser(std::move(*tokens));
    const CalcExpected<CalcValue> value = parser.parseAll();
    if (!value) return CalcOutcome::failure(value.error().message());
    const CalcExpected<CalcResult> result = CalcParser::makeResult(*value);
    if (!result) return CalcOutcome::failure(result.error().message());
    return CalcOutcome::value(*result);
}

}  // namespace

CalcOutcome evaluate(std::string_view input) {
    // The input is trimmed first, so whitespace-only input, including a no-break space per the
    // tests, shows nothing instead of an error.
    const std::string trimmed = text::trimmed(input);
    if (trimmed.empty()) return CalcOutcome::empty();
    try {
        return evaluateTrimmed(trimmed);
    } catch (const std::exception&) {
        // Only resource failures (memory, the text library) get here.
        return CalcOutcome::failure("Não consegui calcular.");
    }
}

}  // namespace kelo::CalculatorEngine
