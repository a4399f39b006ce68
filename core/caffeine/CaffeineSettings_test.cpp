/*
 * Checks the caffeine settings vocabulary against fixed tables and the strict JSON coding of the
 * settings record. Each duration row must line up by index with allCaffeineDurations, so
 * reordering that array or adding a duration without a row fails here.
 */
#include "core/caffeine/CaffeineSettings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kelo {
namespace {

TEST(CaffeineSettingsTest, DurationsByRawValue) {
    struct Row {
        CaffeineDuration duration;
        std::int64_t raw;
        const char* label;
        std::optional<double> seconds;
    };
    const Row rows[] = {
        {CaffeineDuration::indefinite, 0, "Sem limite", std::nullopt},
        {CaffeineDuration::minutes15, 900, "15 min", 900.0},
        {CaffeineDuration::minutes30, 1800, "30 min", 1800.0},
        {CaffeineDuration::minutes60, 3600, "1 hora", 3600.0},
        {CaffeineDuration::hours2, 7200, "2 horas", 7200.0},
    };
    // ASSERT, not EXPECT: with unequal lengths the indexed loop below would read past the shorter
    // array.
    ASSERT_EQ(std::size(rows), allCaffeineDurations.size());
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(allCaffeineDurations[i], rows[i].duration);
        EXPECT_EQ(rawValue(rows[i].duration), rows[i].raw);
        EXPECT_EQ(caffeineDurationFromRawValue(rows[i].raw), rows[i].duration);
        EXPECT_EQ(label(rows[i].duration), rows[i].label);
        // The indefinite row expects no seconds at all, not 0, although its raw value is 0.
        EXPECT_EQ(seconds(rows[i].duration), rows[i].seconds);
    }
    // Values between, below and far above the table must give nothing, not the nearest or a
    // clamped duration.
    for (std::int64_t raw : {std::int64_t{600}, std::int64_t{-900}, std::int64_t{1}, INT64_MAX})
        EXPECT_FALSE(caffeineDurationFromRawValue(raw)) << raw;
}

TEST(CaffeineSettingsTest, ModesAndTheirAssertions) {
    EXPECT_EQ(toString(CaffeineMode::displayAndSystem), "displayAndSystem");
    EXPECT_EQ(caffeineModeFromString("systemOnly"), CaffeineMode::systemOnly);
    EXPECT_FALSE(caffeineModeFromString("off"));
    // Mode names match case-sensitively.
    EXPECT_FALSE(caffeineModeFromString("SystemOnly"));
    EXPECT_EQ(label(CaffeineMode::displayAndSystem), "Manter a tela acesa");
    // displayAndSystem asks for the display kind first, then the system kind.
    EXPECT_EQ(kinds(CaffeineMode::displayAndSystem),
              (std::vector{PowerAssertionKind::preventDisplaySleep, PowerAssertionKind::preventSystemSleep}));
    EXPECT_EQ(kinds(CaffeineMode::systemOnly), (std::vector{PowerAssertionKind::preventSystemSleep}));
    EXPECT_EQ(powerAssertionKindFromString("preventDisplaySleep"), PowerAssertionKind::preventDisplaySleep);
    EXPECT_EQ(toString(PowerAssertionKind::preventSystemSleep), "preventSystemSleep");
}

TEST(CaffeineSettingsTest, CodedStrictly) {
    const CaffeineSettings settings{CaffeineDuration::minutes15, CaffeineMode::systemOnly, true};
    // Keys come out sorted because nlohmann::json stores objects in an ordered map by default.
    EXPECT_EQ(CaffeineSettingsJSON::encode(settings).dump(),
              R"({"duration":900,"mode":"systemOnly","showRemainingInMenuBar":true})");
    // Decoding ignores key order and takes 900.0, a whole double, as the 900 duration.
    EXPECT_EQ(CaffeineSettingsJSON::decode(
                  nlohmann::json::parse(R"({"showRemainingInMenuBar":true,"mode":"systemOnly","duration":900.0})")),
              settings);
    // One fault each: an unlisted duration, an unknown mode, a missing flag, a string duration, a
    // fractional duration, a number for the flag, and an array at the top level.
    for (const char* bad : {
             R"({"duration":600,"mode":"systemOnly","showRemainingInMenuBar":true})",
             R"({"duration":900,"mode":"off","showRemainingInMenuBar":true})",
             R"({"duration":900,"mode":"systemOnly"})",
             R"({"duration":"900","mode":"systemOnly","showRemainingInMenuBar":true})",
             R"({"duration":900.5,"mode":"systemOnly","showRemainingInMenuBar":true})",
             R"({"duration":900,"mode":"systemOnly","showRemainingInMenuBar":0})",
             "[900]",
         }) {
        EXPECT_FALSE(CaffeineSettingsJSON::decode(nlohmann::json::parse(bad))) << bad;
    }
}

}  // namespace
}  // namespace kelo
