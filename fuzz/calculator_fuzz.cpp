/*
 * Passes arbitrary fuzzer bytes as text to CalculatorEngine::evaluate and discards the outcome, so
 * only a crash or sanitizer report counts as a finding.
 */
#include "core/calculator/CalculatorEngine.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto outcome = kelo::CalculatorEngine::evaluate(input);
    (void)outcome;
    return 0;
}
