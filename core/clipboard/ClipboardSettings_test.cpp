/*
 * Tests how ClipboardSettings reads each defaults key, falls back on absent or malformed values,
 * and builds a ClipboardPolicy from its fields. Values are written into a MemoryDefaults, loaded,
 * and compared field by field. The tests also check that applyTo keeps an existing history limit
 * and that each ignored-app edit maps to its message.
 */
#include "core/clipboard/ClipboardSettings.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace kelo {
namespace {

TEST(ClipboardSettingsTest, DefaultsWhenNothingIsStored) {
    MemoryDefaults defaults;
    const auto settings = ClipboardSettings::load(defaults);
    // An empty store must give exactly the struct's own defaults.
    EXPECT_EQ(settings, ClipboardSettings{});
    EXPECT_FALSE(settings.recordingEnabled);
    EXPECT_EQ(settings.retentionDays, 7);
    EXPECT_TRUE(settings.retentionIsDefault);
    EXPECT_EQ(settings.ignoredApps, ClipboardPolicy().sortedIgnoredApps());
}

TEST(ClipboardSettingsTest, EachKeyByItsRule) {
    MemoryDefaults defaults;
    defaults.set(ClipboardSettings::recordingKey, true);
    defaults.set(ClipboardSettings::pausedKey, true);
    // 10 is 3 from 7 and 4 from 14, so it snaps to 7.
    defaults.set(ClipboardSettings::retentionDaysKey, 10);
    defaults.set(ClipboardSettings::itemLimitMBKey, 25);
    defaults.set(ClipboardSettings::pasteOnClickKey, true);
    defaults.set(ClipboardSettings::videoLimitGBKey, 8);
    defaults.set(ClipboardSettings::ignoredAppsKey, DefaultsValue::Array{"org.keepassxc.KeePassXC", "com.b.c"});
    const auto settings = ClipboardSettings::load(defaults);
    EXPECT_TRUE(settings.recordingEnabled);
    EXPECT_TRUE(settings.paused);
    EXPECT_EQ(settings.retentionDays, 7);  // nearest option, ties to the smaller
    // A saved value marks the retention as chosen, even after snapping.
    EXPECT_FALSE(settings.retentionIsDefault);
    EXPECT_EQ(settings.itemLimitMB, 25);
    EXPECT_TRUE(settings.pasteOnClick);
    EXPECT_EQ(settings.videoLimitGB, 8);
    EXPECT_EQ(settings.ignoredApps, (std::vector<std::string>{"org.keepassxc.KeePassXC", "com.b.c"}));
}

TEST(ClipboardSettingsTest, BadValuesFallBack) {
    MemoryDefaults defaults;
    // Text cannot be read as a number, so retention falls back to 7 and stays marked as default.
    defaults.set(ClipboardSettings::retentionDaysKey, "trinta");
    // 3 is not an item-limit option and becomes 10.
    defaults.set(ClipboardSettings::itemLimitMBKey, 3);
    defaults.set(ClipboardSettings::videoLimitGBKey, 1e300);
    // One non-text element discards the whole stored list in favour of the default.
    defaults.set(ClipboardSettings::ignoredAppsKey, DefaultsValue::Array{"a.b", 5});
    auto settings = ClipboardSettings::load(defaults);
    EXPECT_EQ(settings.retentionDays, 7);
    EXPECT_TRUE(settings.retentionIsDefault);
    EXPECT_EQ(settings.itemLimitMB, 10);
    EXPECT_EQ(settings.videoLimitGB, 2);
    EXPECT_EQ(settings.ignoredApps, ClipboardPolicy().sortedIgnoredApps());
    // A whole double is accepted as the integer 60.
    defaults.set(ClipboardSettings::retentionDaysKey, 60.0);
    defaults.set(ClipboardSettings::videoLimitGBKey, NAN);
    // A fractional value is rejected and the item limit falls back to 10.
    defaults.set(ClipboardSettings::itemLimitMBKey, 5.5);
    settings = ClipboardSettings::load(defaults);
    EXPECT_EQ(settings.retentionDays, 60);
    EXPECT_EQ(settings.videoLimitGB, 2);
    EXPECT_EQ(settings.itemLimitMB, 10);
    // The smallest int64 snaps to 7 without overflowing the distance computation.
    defaults.set(ClipboardSettings::retentionDaysKey, INT64_MIN);
    EXPECT_EQ(ClipboardSettings::load(defaults).retentionDays, 7);
}

TEST(ClipboardSettingsTest, PolicyFromSettingsKeepsTheHistoryLimit) {
    ClipboardSettings settings;
    settings.ignoredApps = {"a.b"};
    settings.itemLimitMB = 5;
    settings.retentionDays = 30;
    // The policy takes 200 as its limit and converts 5 MB to 5000000 bytes.
    const auto policy = settings.makePolicy();
    EXPECT_EQ(policy.limit, 200);
    EXPECT_EQ(policy.ignoredBundleIDs, (std::set<std::string>{"a.b"}));
    EXPECT_EQ(policy.ignoredPasteboardTypes, ClipboardPolicy::defaultIgnoredPasteboardTypes());
    EXPECT_EQ(policy.maxTextCharacters, 200000);
    EXPECT_EQ(policy.maxImageBytes, 50000000);
    EXPECT_EQ(policy.maxItemBytes, 5000000);
    EXPECT_EQ(policy.retentionDays, 30);
    ClipboardPolicy loaded;
    loaded.limit = 50;
    // applyTo replaces the other fields but keeps the limit of 50 already set.
    settings.applyTo(loaded);
    EXPECT_EQ(loaded.limit, 50);
    EXPECT_EQ(loaded.maxItemBytes, 5000000);
}

TEST(ClipboardSettingsTest, IgnoredAppMessages) {
    using Edit = ClipboardPolicy::IgnoredAppEdit;
    EXPECT_EQ(ClipboardSettings::ignoredAppMessage(Edit::added("a.b")), std::nullopt);
    EXPECT_EQ(ClipboardSettings::ignoredAppMessage(Edit::alreadyPresent("com.A.b")), "com.A.b já está na lista.");
    EXPECT_EQ(ClipboardSettings::ignoredAppMessage(Edit::invalid()),
              "Bundle id inválido. Exemplo: com.exemplo.MeuCofre (letras, números, ponto e hífen, com pelo menos um "
              "ponto).");
    // An existing option passes through unchanged; anything else becomes 10.
    EXPECT_EQ(ClipboardSettings::validItemLimitMB(50), 50);
    EXPECT_EQ(ClipboardSettings::validItemLimitMB(3), 10);
}

}  // namespace
}  // namespace kelo
