/*
 * Tests the typed readers of Defaults through MemoryDefaults. It covers a missing key against a
 * key of another type, the conversion of each stored type to bool, integer, double and text, NaN
 * and infinity, and arrays, dictionaries and sorted keys. Each conversion case gets a fresh store
 * holding one key.
 */
#include "core/settings/Defaults.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(DefaultsTest, AbsentAndOtherTypeAreToldApart) {
    MemoryDefaults defaults;
    EXPECT_FALSE(defaults.contains("k"));
    EXPECT_FALSE(defaults.boolValue("k"));
    EXPECT_EQ(defaults.integer("k"), 0);
    // Bytes make the key present while the text reader gives nothing; contains is what tells this
    // apart from a missing key.
    defaults.set("k", Bytes{1, 2});
    EXPECT_TRUE(defaults.contains("k"));
    EXPECT_FALSE(defaults.string("k"));
    EXPECT_EQ(defaults.data("k"), (Bytes{1, 2}));
    defaults.remove("k");
    EXPECT_FALSE(defaults.object("k"));
}

TEST(DefaultsTest, ConversionTable) {
    struct Case {
        const char* name;
        DefaultsValue value;
        bool asBool;
        std::int64_t asInteger;
        double asDouble;
        std::optional<std::string> asString;
    };
    // Each row gives the value, then its bool, integer, double and text readings. The integer and
    // double readers parse separate prefixes, so " 12.5abc" gives 12 and 12.5. Words like "YES"
    // are true yet read as 0 as numbers.
    const Case cases[] = {
        {"true", true, true, 1, 1, "1"},
        {"false", false, false, 0, 0, "0"},
        {"integer", 42, true, 42, 42, "42"},
        {"zero", 0, false, 0, 0, "0"},
        {"double", 2.75, true, 2, 2.75, "2.75"},
        {"negative double", -2.75, true, -2, -2.75, "-2.75"},
        {"huge double", 1e300, true, 0, 1e300, "1e+300"},
        {"numeric text", "600", true, 600, 600, "600"},
        {"decimal text", " 12.5abc", true, 12, 12.5, " 12.5abc"},
        {"comma text", "0,75", false, 0, 0, "0,75"},
        {"word text", "abc", false, 0, 0, "abc"},
        {"YES", "YES", true, 0, 0, "YES"},
        {"true text", "true", true, 0, 0, "true"},
        {"no", "no", false, 0, 0, "no"},
        {"zeros then digit", "007", true, 7, 7, "007"},
        {"inf text is not numeric", "inf", false, 0, 0, "inf"},
        {"bytes", Bytes{1}, false, 0, 0, std::nullopt},
        {"array", DefaultsValue::Array{1}, false, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        defaults.set("k", c.value);
        EXPECT_EQ(defaults.boolValue("k"), c.asBool) << c.name;
        EXPECT_EQ(defaults.integer("k"), c.asInteger) << c.name;
        EXPECT_DOUBLE_EQ(defaults.doubleValue("k"), c.asDouble) << c.name;
        EXPECT_EQ(defaults.string("k"), c.asString) << c.name;
    }
}

// A stored NaN reads back as NaN through doubleValue, and both NaN and infinity read as integer 0.
TEST(DefaultsTest, NonFiniteDoublesStayDoublesAndNeverBecomeIntegersUnsafely) {
    MemoryDefaults defaults;
    defaults.set("k", std::nan(""));
    EXPECT_TRUE(std::isnan(defaults.doubleValue("k")));
    EXPECT_EQ(defaults.integer("k"), 0);
    defaults.set("k", HUGE_VAL);
    EXPECT_EQ(defaults.integer("k"), 0);
}

TEST(DefaultsTest, ArraysAndDictionaries) {
    MemoryDefaults defaults;
    defaults.set("a", DefaultsValue::Array{"home", "notas"});
    // A mixed array still reads through array() but is refused by stringArray.
    defaults.set("mixed", DefaultsValue::Array{"home", 3});
    defaults.set("d", DefaultsValue::Dictionary{{"x", "notch"}});
    EXPECT_EQ(defaults.stringArray("a"), (std::vector<std::string>{"home", "notas"}));
    EXPECT_FALSE(defaults.stringArray("mixed"));
    EXPECT_EQ(defaults.array("mixed")->size(), 2u);
    EXPECT_EQ(defaults.dictionary("d")->at("x"), DefaultsValue("notch"));
    EXPECT_FALSE(defaults.dictionary("a"));
    // The keys come out sorted although they were inserted as a, mixed, d.
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"a", "d", "mixed"}));
}

}  // namespace
}  // namespace kelo
