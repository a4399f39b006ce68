/*
 * Fixes the exact text CalcFormat gives for numbers and durations, including where fixed notation
 * turns scientific and where compositeTime gives up.
 */
#include "core/calculator/CalcFormat.hpp"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

namespace kelo {
namespace {

TEST(CalcFormatTest, NumbersGetTenSignificantDigitsAndTheDecimalComma) {
    const struct {
        double x;
        std::string text;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
        {51, "51"},
        {2.5, "2,5"},
        {-0.5, "-0,5"},
        {1.0 / 3, "0,3333333333"},
        {2.0 / 3, "0,6666666667"},
        {0.1 + 0.2, "0,3"},
        {1234567.5, "1234567,5"},
        {3.106855961185, "3,106855961"},
        {1234567890.123, "1234567890"},
        {999999999999999, "999999999999999"},
        {1e-9, "0,000000001"},
        {-1.5e-9, "-0,0000000015"},
        // Scientific from 10^15 and below 10^-9.
        {1e15, "1e15"},
        {1.5e15, "1,5e15"},
        {-3e-12, "-3e-12"},
        {2.5e-10, "2,5e-10"},
        {1e20, "1e20"},
        {1.152921504606847e18, "1,152921505e18"},
        {1.7976931348623157e308, "1,797693135e308"},
        {5e-324, "4,940656458e-324"},
    };
    // The cases at 999999999999999 and 1e15, and at 1e-9 and 2.5e-10, pin both switch points. The
    // largest double and the smallest subnormal still format.
    for (const auto& c : cases) EXPECT_EQ(CalcFormat::number(c.x), c.text) << c.x;
}

TEST(CalcFormatTest, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale's returned text can be overwritten by the next call, so the name is copied first.
    const std::string saved = previous ? previous : "C";
    // Skipping returns before the restore below, which is harmless: a failed setlocale leaves the
    // locale unchanged.
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8")) GTEST_SKIP() << "pt_BR.UTF-8 is not installed";
    // Printed through the C locale, "2,500000000" would keep its zeros: they are cut after a point.
    EXPECT_EQ(CalcFormat::number(2.5), "2,5");
    EXPECT_EQ(CalcFormat::number(1.5e15), "1,5e15");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CalcFormatTest, CompositeTimeSpellsWholeSecondsFromAMinute) {
    const struct {
        double seconds;
        std::optional<std::string> text;
    } cases[] = {
        {59, std::nullopt},
        {60, "1 min"},
        {90, "1 min 30 s"},
        {3600, "1 h"},
        {9000, "2 h 30 min"},
        {86400, "1 d"},
        {93784, "1 d 2 h 3 min 4 s"},
        {86401, "1 d 1 s"},
        {90000.0000004, "1 d 1 h"},
        {61.5, std::nullopt},
        {999999999, "11574 d 1 h 46 min 39 s"},
        {1e9, std::nullopt},
        {-120, std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::nan(""), std::nullopt},
    };
    // 93784 uses every piece; 86401 shows that empty hours and minutes are left out rather than
    // printed as zero; 999999999 is the last accepted value.
    for (const auto& c : cases) EXPECT_EQ(CalcFormat::compositeTime(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace kelo
