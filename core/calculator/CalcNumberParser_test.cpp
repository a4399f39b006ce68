#include "core/calculator/CalcNumberParser.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace kelo {
namespace {

TEST(CalcNumberParserTest, ReadsBothGroupingConventions) {
    const struct {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"42", 42},
        {".5", 0.5},
        {"0", 0},
        // A lone comma is the decimal comma, a lone dot the decimal point.
        {"2,5", 2.5},
        {"1,234", 1.234},
        {"1.5", 1.5},
        {"1.234", 1.234},
        // Dots alone, two or more: thousands groups.
        {"1.234.567", 1234567},
        {"12.345.678", 12345678},
        {"1.23.456", std::nullopt},
        {"1234.567.890", std::nullopt},
        {"1.234.5678", std::nullopt},
        // Brazilian mixed: the last separator is the comma.
        {"1.234,56", 1234.56},
        {"1.2.3,5", 123.5},
        {"1.234,5,6", std::nullopt},
        // English mixed: the last separator is the dot.
        {"1,234.5", 1234.5},
        {"1,234,567.89", 1234567.89},
        {"1,234.5.6", std::nullopt},
        // Several commas and nothing else are refused.
        {"1,234,567", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1a", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto& c : cases) { EXPECT_EQ(CalcNumberParser::parse(c.text), c.value) << c.text; }
}

TEST(CalcNumberParserTest, LongLiteralsStayFinite) {
    const std::string digits(299, '9');
    const std::optional<double> value = CalcNumberParser::parse(digits);
    ASSERT_TRUE(value);
    EXPECT_TRUE(std::isfinite(*value));
    EXPECT_NEAR(*value / 1e299, 1.0, 1e-12);
}

}  // namespace
}  // namespace kelo
