/*
 * Checks the Cursor settings record: its defaults, the exact-version consent rule, clamping, the
 * switch and consent transitions, the refresh labels, strict JSON decoding, and round trips
 * through a JSONSettingsStore over an in-memory data store. Most tests are tables of rows, and
 * each row prints its inputs on failure so that a failing row can be found.
 */
#include "core/cursor/CursorSettings.hpp"

#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONSettingsStore.hpp"
#include "core/settings/SettingsKeys.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kelo {
namespace {

TEST(CursorSettingsTest, DefaultIsOffWithoutConsent) {
    const CursorSettings settings;
    EXPECT_FALSE(settings.featureEnabled);
    EXPECT_EQ(settings.consentVersion, 0);
    EXPECT_EQ(settings.refreshMinutes, 0);
    EXPECT_FALSE(settings.mayUseNetwork());
    EXPECT_EQ(settings.clamped(), settings);
    EXPECT_EQ(CursorSettings::allowedRefreshMinutes, (std::array{0, 5, 15, 30, 60}));
}

TEST(CursorSettingsTest, ConsentIsExactlyTheCurrentVersion) {
    // Each row pairs a record with the expected {hasConsent, mayUseNetwork}. A later version 2, a
    // 0 or a -1 gives no consent, and consent on a switched-off record still keeps the network
    // closed.
    const std::pair<CursorSettings, std::pair<bool, bool>> rows[] = {
        {{true, 1, 0}, {true, true}},    {{true, 2, 0}, {false, false}}, {{true, 0, 0}, {false, false}},
        {{true, -1, 0}, {false, false}}, {{false, 1, 0}, {true, false}},
    };
    for (const auto& [settings, expected] : rows) {
        EXPECT_EQ(settings.hasConsent(), expected.first) << settings.consentVersion;
        EXPECT_EQ(settings.mayUseNetwork(), expected.second) << settings.featureEnabled << settings.consentVersion;
    }
}

TEST(CursorSettingsTest, Clamped) {
    // The two clamps act independently. An interval outside {0, 5, 15, 30, 60}, including -5 and
    // INT_MAX, becomes 0. A switched-off feature loses any consent version, even 7.
    const std::pair<CursorSettings, CursorSettings> rows[] = {
        {{false, 1, 15}, {false, 0, 15}}, {{true, 1, 10}, {true, 1, 0}},         {{true, 1, 60}, {true, 1, 60}},
        {{true, 2, 5}, {true, 2, 5}},  // kept, and still no consent
        {{true, 1, -5}, {true, 1, 0}},    {{true, 1, 2147483647}, {true, 1, 0}}, {{false, 7, 30}, {false, 0, 30}},
    };
    for (const auto& [settings, clamped] : rows) {
        EXPECT_EQ(settings.clamped(), clamped)
            << settings.featureEnabled << " " << settings.consentVersion << " " << settings.refreshMinutes;
    }
}

TEST(CursorSettingsTest, SwitchAndConsent) {
    const CursorSettings off{false, 0, 15};
    const CursorSettings on = off.settingFeature(true);
    EXPECT_EQ(on, (CursorSettings{true, 0, 15}));
    EXPECT_EQ(off.givingConsent(), off);  // consent only to a switched-on feature
    const CursorSettings consented = on.givingConsent();
    EXPECT_EQ(consented, (CursorSettings{true, 1, 15}));
    EXPECT_TRUE(consented.mayUseNetwork());
    EXPECT_EQ(consented.settingFeature(true), consented);
    EXPECT_EQ(consented.settingFeature(false), (CursorSettings{false, 0, 15}));
    // An unknown version 2 is replaced by the current 1, not kept.
    EXPECT_EQ((CursorSettings{true, 2, 5}).givingConsent(), (CursorSettings{true, 1, 5}));
}

TEST(CursorSettingsTest, RefreshLabels) {
    EXPECT_EQ(CursorSettings::refreshLabel(0), "Só quando eu pedir");
    EXPECT_EQ(CursorSettings::refreshLabel(5), "A cada 5 min");
    EXPECT_EQ(CursorSettings::refreshLabel(15), "A cada 15 min");
    EXPECT_EQ(CursorSettings::refreshLabel(60), "A cada 60 min");
}

TEST(CursorSettingsTest, CodedStrictly) {
    const CursorSettings settings{true, 1, 15};
    // ordered_json keeps encode's insertion order, so the dump can be compared as one exact
    // string.
    EXPECT_EQ(CursorSettingsJSON::encode(settings).dump(),
              R"({"featureEnabled":true,"consentVersion":1,"refreshMinutes":15})");
    struct Row {
        const char* stored;
        std::optional<CursorSettings> decoded;
    };
    // Key order and extra keys do not matter, and 10 decodes unclamped. A missing key, null, a
    // string, a fraction such as 1.5 or 15.0, a number beyond int such as 4294967311 or 1e10, or a
    // non-object all decode to nothing.
    const Row rows[] = {
        {R"({"refreshMinutes":15,"consentVersion":1,"featureEnabled":true})", settings},
        {R"({"featureEnabled":false,"consentVersion":0,"refreshMinutes":0,"extra":[1]})", CursorSettings{}},
        {R"({"featureEnabled":true,"consentVersion":1,"refreshMinutes":10})", CursorSettings{true, 1, 10}},
        {R"({"featureEnabled":true,"consentVersion":1})", std::nullopt},
        {R"({"featureEnabled":true,"refreshMinutes":15})", std::nullopt},
        {R"({"consentVersion":1,"refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":1,"consentVersion":1,"refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":"true","consentVersion":1,"refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":null,"refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":"1","refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":1.5,"refreshMinutes":15})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":1,"refreshMinutes":15.0})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":1,"refreshMinutes":4294967311})", std::nullopt},
        {R"({"featureEnabled":true,"consentVersion":1e10,"refreshMinutes":15})", std::nullopt},
        {"[true,1,15]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CursorSettingsJSON::decode(nlohmann::json::parse(row.stored)), row.decoded) << row.stored;
    }
}

// The record kept the way the reader's model keeps it: under its key, clamped
// on the way in and out, the default for anything that does not decode.
TEST(CursorSettingsTest, KeptInASettingsStore) {
    MemoryDataStore store;
    // clamped is given as the adjustment, so both what is written and what is loaded pass through
    // it.
    JSONSettingsStore<CursorSettings> slot(SettingsKeys::cursor, store, CursorSettings{},
                                           [](const CursorSettings& value) { return value.clamped(); });
    EXPECT_STREQ(SettingsKeys::cursor, "kelo.settings.cursor");
    EXPECT_EQ(slot.load(), CursorSettings{});
    // Loading an absent key gives the default without writing anything.
    EXPECT_FALSE(store.storedData(SettingsKeys::cursor));

    // 10 is not an allowed interval, so the stored bytes already hold 0.
    slot.save(CursorSettings{true, 1, 10});
    EXPECT_EQ(stringFromBytes(*store.storedData(SettingsKeys::cursor)),
              R"({"featureEnabled":true,"consentVersion":1,"refreshMinutes":0})");
    EXPECT_EQ(slot.load(), (CursorSettings{true, 1, 0}));

    // Stored consent with the feature off is dropped on load. A missing key, bytes that are not
    // JSON, and empty bytes each give the default record.
    const std::pair<const char*, CursorSettings> stored[] = {
        {R"({"featureEnabled":false,"consentVersion":1,"refreshMinutes":15})", {false, 0, 15}},
        {R"({"featureEnabled":true,"consentVersion":1})", {}},
        {"not json", {}},
        {"", {}},
    };
    for (const auto& [bytes, loaded] : stored) {
        store.storeData(bytesFromString(bytes), SettingsKeys::cursor);
        EXPECT_EQ(slot.load(), loaded) << bytes;
    }
}

}  // namespace
}  // namespace kelo
