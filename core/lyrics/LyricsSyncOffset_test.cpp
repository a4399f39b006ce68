/*
 * Checks the LyricsSyncOffset helpers: snapping to the 500 ms step with halves away from zero,
 * clamped adding that cannot overflow, the comma-decimal label with a true minus sign, the applied
 * time in seconds, and loading and saving through in-memory defaults.
 */
#include "core/lyrics/LyricsSyncOffset.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

TEST(LyricsSyncOffsetTest, Snapped) {
    // 249 rounds down to 0 and 250 rounds up to 500. -750 has magnitude 750, which rounds to 1000
    // and gets its sign back as -1000. 9750 rounds to 10000. The int64 limits are first bounded to
    // twice the range and then clamp to ±10000.
    const std::vector<std::pair<std::int64_t, std::int64_t>> cases = {
        {0, 0},           {249, 0},          {250, 500},         {-249, 0},     {-250, -500},
        {-750, -1000},    {1234, 1000},      {9749, 9500},       {9750, 10000}, {12000, 10000},
        {-12000, -10000}, {int64Max, 10000}, {int64Min, -10000},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(LyricsSyncOffset::snapped(input), expected) << input;
}

TEST(LyricsSyncOffsetTest, AdjustedClampsWithoutSnappingOrOverflowing) {
    // 9500 + 1000 clamps to 10000, while 1234 - 500 stays 734 because adjusting does not snap.
    EXPECT_EQ(LyricsSyncOffset::adjusted(9500, 1000), 10000);
    EXPECT_EQ(LyricsSyncOffset::adjusted(1234, -500), 734);
    EXPECT_EQ(LyricsSyncOffset::adjusted(-9800, -500), -10000);
    // Sums that overflow go to the limit on the side of the first operand.
    EXPECT_EQ(LyricsSyncOffset::adjusted(int64Max, 1), 10000);
    EXPECT_EQ(LyricsSyncOffset::adjusted(int64Min, -1), -10000);
    // max + min is -1 with no overflow, and -1 is within range.
    EXPECT_EQ(LyricsSyncOffset::adjusted(int64Max, int64Min), -1);
}

TEST(LyricsSyncOffsetTest, LabelAndExplanation) {
    // Tenths round half up on the magnitude: 49 gives 0 tenths and 50 gives 1, while -1250 gives
    // 13 tenths, shown as −1,3. A clamped positive 49 keeps its '+' even though it prints 0,0.
    const std::vector<std::pair<std::int64_t, std::string>> labels = {
        {1500, "+1,5 s"},       {-500, "\u22120,5 s"},      {0, "0,0 s"},   {10000, "+10,0 s"},
        {25000, "+10,0 s"},     {-10000, "\u221210,0 s"},   {49, "+0,0 s"}, {50, "+0,1 s"},
        {-1250, "\u22121,3 s"}, {int64Min, "\u221210,0 s"},
    };
    for (const auto& [value, text] : labels) EXPECT_EQ(LyricsSyncOffset::label(value), text) << value;

    EXPECT_EQ(LyricsSyncOffset::explanation(500), "A letra aparece mais cedo.");
    EXPECT_EQ(LyricsSyncOffset::explanation(-1), "A letra aparece mais tarde.");
    EXPECT_EQ(LyricsSyncOffset::explanation(0), "Sem ajuste.");
}

TEST(LyricsSyncOffsetTest, AppliedTimeUsesTheClampedOffset) {
    EXPECT_DOUBLE_EQ(LyricsSyncOffset::appliedTime(10.0, 1500), 11.5);
    EXPECT_DOUBLE_EQ(LyricsSyncOffset::appliedTime(10.0, -500), 9.5);
    // 50000 ms clamps to 10000 ms, which adds 10 s.
    EXPECT_DOUBLE_EQ(LyricsSyncOffset::appliedTime(10.0, 50000), 20.0);
}

TEST(LyricsSyncOffsetTest, LoadAndSave) {
    MemoryDefaults defaults;
    EXPECT_EQ(LyricsSyncOffset::load(defaults), 0);

    struct Stored {
        DefaultsValue value;
        std::int64_t loaded;
    };
    // 1500.9 loads as 1500 and the string '-750' as -750, so the integer read truncates doubles
    // and parses strings before clamping.
    const std::vector<Stored> cases = {
        {DefaultsValue(25000), 10000},
        {DefaultsValue(1234), 1234},
        {DefaultsValue(-30000), -10000},
        {DefaultsValue(1500.9), 1500},
        {DefaultsValue("-750"), -750},
        // From an imported backup or a hand-edited file: numbers no integer can hold read as nothing stored.
        {DefaultsValue(1e300), 0},
        {DefaultsValue(std::numeric_limits<double>::quiet_NaN()), 0},
        {DefaultsValue(std::numeric_limits<double>::infinity()), 0},
        {DefaultsValue("99999999999999999999999"), 0},
        {DefaultsValue("abc"), 0},
    };
    for (const Stored& c : cases) {
        defaults.set(LyricsSyncOffset::defaultsKey, c.value);
        EXPECT_EQ(LyricsSyncOffset::load(defaults), c.loaded);
    }

    LyricsSyncOffset::save(-20000, defaults);
    // save stores the clamped value as an int64.
    EXPECT_EQ(defaults.object(LyricsSyncOffset::defaultsKey), DefaultsValue(std::int64_t{-10000}));
    LyricsSyncOffset::save(1234, defaults);
    EXPECT_EQ(defaults.object(LyricsSyncOffset::defaultsKey), DefaultsValue(std::int64_t{1234}));
    EXPECT_EQ(LyricsSyncOffset::load(defaults), 1234);
}

}  // namespace
}  // namespace kelo
