/*
 * Checks that machine formatting and parsing ignore a comma locale. It also checks how fixed
 * rounding and the description format treat edge values, which inputs parsing refuses, and the
 * pt_BR display with grouping and half-even rounding.
 */
#include "core/text/NumberText.hpp"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo::text {
namespace {

TEST(NumberTextTest, MachineTextIgnoresTheProcessLocale) {
    // Under a comma locale printf would write "24,5"; machine text must not.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The text setlocale returns may be overwritten by the next call, so it is copied before the
    // locale is switched.
    const std::string saved = previous ? previous : "C";
    // Tries a Brazilian locale, then a German one, since both use a decimal comma. If neither is
    // installed, the checks run under the saved locale.
    if (std::setlocale(LC_ALL, "pt_BR.UTF-8") == nullptr) std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(formatShortest(24.5), "24.5");
    EXPECT_EQ(formatFixed(24.25, 1), "24.2");
    EXPECT_EQ(parseDouble("24.5"), 24.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberTextTest, Formatting) {
    EXPECT_EQ(formatShortest(1.0), "1");
    EXPECT_EQ(formatShortest(0.1), "0.1");
    EXPECT_EQ(formatFixed(2.5, 0), "2");  // exact binary half rounds to even
    EXPECT_EQ(formatFixed(0.05, 1), "0.1");  // 0.05 is slightly above a half in binary
    EXPECT_EQ(formatFixed(-1.25, 3), "-1.250");
    EXPECT_EQ(formatInteger(-42), "-42");
    EXPECT_EQ(formatFixed(std::nan(""), 2), "nan");
}

TEST(NumberTextTest, DoubleDescription) {
    struct Case {
        double value;
        const char* text;
    };
    // -0.0 and 0.0001 take the fixed branch: zero skips the scientific test, and 1e-4 is its lower
    // bound.
    const Case cases[] = {{1.0, "1.0"},         {0.5, "0.5"},        {-0.0, "-0.0"},
                          {1e-5, "1e-05"},      {1e16, "1e+16"},     {123456.0, "123456.0"},
                          {0.0001, "0.0001"},   {1.5e-7, "1.5e-07"}, {std::numeric_limits<double>::infinity(), "inf"},
                          {std::nan(""), "nan"}};
    for (const auto& c : cases) EXPECT_EQ(formatDoubleDescription(c.value), c.text);
}

TEST(NumberTextTest, Parsing) {
    EXPECT_EQ(parseDouble("+1.5"), 1.5);
    EXPECT_EQ(parseDouble("-2"), -2.0);
    EXPECT_EQ(parseDouble("1e3"), 1000.0);
    EXPECT_FALSE(parseDouble(""));
    EXPECT_FALSE(parseDouble(" 1"));
    EXPECT_FALSE(parseDouble("1 "));
    EXPECT_FALSE(parseDouble("1,5"));
    // Only one plus is stripped, so a second sign after it makes the text invalid.
    EXPECT_FALSE(parseDouble("+-1"));
    EXPECT_FALSE(parseDouble("abc"));
    EXPECT_EQ(parseInt64("42"), 42);
    EXPECT_EQ(parseInt64("+7"), 7);
    EXPECT_FALSE(parseInt64("4.2"));
    // Twenty nines exceed the int64 range, so from_chars reports the value as out of range.
    EXPECT_FALSE(parseInt64("99999999999999999999"));
}

TEST(NumberTextTest, BrazilianDisplay) {
    EXPECT_EQ(withDecimalComma("24.5"), "24,5");
    // The default style allows up to two fraction digits but requires none, so the trailing zero
    // is dropped: "1.234,5", not "1.234,50".
    EXPECT_EQ(formatDecimalPtBR(1234.5), "1.234,5");
    EXPECT_EQ(formatDecimalPtBR(1234.5, {2, 2, false}), "1234,50");
    EXPECT_EQ(formatDecimalPtBR(0.125, {0, 2, true}), "0,12");  // half to even
    EXPECT_EQ(formatDecimalPtBR(-3.0), "-3");
}

}  // namespace
}  // namespace kelo::text
