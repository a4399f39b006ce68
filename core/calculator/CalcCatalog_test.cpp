/*
 * Pins the unit catalogue: word normalisation, a table of 42 distinct units whose keys are already
 * normalised, which typed words count as bits, and the speed–length display pairings. Adding a
 * unit means updating both counts of 42.
 */
#include "core/calculator/CalcCatalog.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace kelo {
namespace {

TEST(CalcCatalogTest, NormalizeFoldsCaseAccentsAndLeadingDegreeMarks) {
    const struct {
        std::string word;
        std::string key;
    } cases[] = {
        {"°C", "c"},
        {"ºF", "f"},
        {"°°c", "c"},
        {"c°", "c°"},
        {"Milímetros", "milimetros"},
        {"Dólares", "dolares"},
        {"EM", "em"},
        {"pe\u0301s", "pes"},
        {"NÓS", "nos"},
        {"°", ""},
    };
    // "c°" shows that a trailing mark survives, and "°" alone becomes the empty key.
    for (const auto& c : cases) EXPECT_EQ(CalcCatalog::normalize(c.word), c.key) << c.word;
}

TEST(CalcCatalogTest, TableHoldsFortyTwoUnitsWithTheirBaseUnits) {
    const auto& units = CalcCatalog::units();
    EXPECT_EQ(units.size(), 42u);
    std::set<std::string> symbols;
    for (const CalcUnit& u : units) {
        symbols.insert(u.symbol);
        EXPECT_NE(u.dim, CalcDimension::none) << u.symbol;
    }
    EXPECT_EQ(symbols.size(), 42u);
    // key == normalize(key) ensures that a normalised typed word can reach every stored spelling.
    for (const auto& [key, unit] : CalcCatalog::table()) {
        EXPECT_EQ(key, CalcCatalog::normalize(key)) << "stored keys are normalised";
        EXPECT_TRUE(symbols.count(unit.symbol)) << key;
    }
    // Kelvin, not Celsius, is the temperature base with factor 1 and offset 0.
    for (const char* base : {"m", "g", "l", "s", "K", "B", "m/s"}) {
        const CalcUnit& u = CalcCatalog::unitWithSymbol(base);
        EXPECT_EQ(u.factor, 1) << base;
        EXPECT_EQ(u.offset, 0) << base;
    }
    const CalcUnit* fahrenheit = CalcCatalog::unit("fahrenheit");
    ASSERT_NE(fahrenheit, nullptr);
    // EXPECT_DOUBLE_EQ allows a few ulps, so the computed 5/9 and offset need not match these
    // literals bit for bit.
    EXPECT_DOUBLE_EQ(fahrenheit->factor, 0.5555555555555556);
    EXPECT_DOUBLE_EQ(fahrenheit->offset, 255.3722222222222);
    ASSERT_NE(CalcCatalog::unit("kmh"), nullptr);
    EXPECT_EQ(CalcCatalog::unit("kmh")->symbol, "km/h");
    EXPECT_EQ(CalcCatalog::unit("pe")->symbol, "ft");
    EXPECT_EQ(CalcCatalog::unit("nos")->symbol, "nós");
    // Keys are looked up as given; unit() does no normalising itself.
    EXPECT_EQ(CalcCatalog::unit("xyz"), nullptr);
}

TEST(CalcCatalogTest, BitSpellingsAreTheCapitalPrefixWithSmallB) {
    for (const char* word : {"Kb", "Mb", "Gb", "Tb", "Pb", "bit", "bits", "Bit", "BITS"}) {
        EXPECT_TRUE(CalcCatalog::isBitsSpelling(word)) << word;
    }
    // Lower-case or mixed "mb", "mB" and "kB" stay bytes; "°bit" and "bitt" fail the length check
    // or the exact comparison.
    for (const char* word : {"mb", "MB", "mB", "kB", "KB", "b", "B", "Ab", "°bit", "bitt"}) {
        EXPECT_FALSE(CalcCatalog::isBitsSpelling(word)) << word;
    }
}

TEST(CalcCatalogTest, SpeedAndLengthMappings) {
    auto unit = [](const char* symbol) { return std::optional<CalcUnit>(CalcCatalog::unitWithSymbol(symbol)); };
    EXPECT_EQ(CalcCatalog::lengthUnit(unit("km/h")).symbol, "km");
    EXPECT_EQ(CalcCatalog::lengthUnit(unit("mph")).symbol, "milhas");
    // Knots have no paired length, so they fall back to metres.
    EXPECT_EQ(CalcCatalog::lengthUnit(unit("nós")).symbol, "m");
    EXPECT_EQ(CalcCatalog::lengthUnit(std::nullopt).symbol, "m");
    EXPECT_EQ(CalcCatalog::speedUnit(unit("km")).symbol, "km/h");
    EXPECT_EQ(CalcCatalog::speedUnit(unit("milhas")).symbol, "mph");
    EXPECT_EQ(CalcCatalog::speedUnit(unit("ft")).symbol, "m/s");
    EXPECT_EQ(CalcCatalog::speedUnit(std::nullopt).symbol, "m/s");
    // Built from the table rows, so they compare equal to them.
    EXPECT_EQ(CalcCatalog::speedUnit(unit("km")), *CalcCatalog::unit("km/h"));
}

}  // namespace
}  // namespace kelo
