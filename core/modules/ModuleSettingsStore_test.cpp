/*
 * Checks ModuleSettingsStore against an in-memory MemoryDefaults. It covers reading flags and the
 * saved order through the defaults' own conversions, and the one-time migration: it fills in
 * flags, filters the order, and then marks itself done under the migrated key. Each test builds a
 * fresh defaults and store, so no state carries from one test to the next.
 */
#include "core/modules/ModuleSettingsStore.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Ids = std::vector<ModuleID>;

TEST(ModuleSettingsStoreTest, FlagsAndOrderReadTheDefaultsWay) {
    MemoryDefaults defaults;
    ModuleSettingsStore store(defaults);
    // EXPECT_FALSE on the optional passes only when it is empty, which means the key holds no
    // value yet. The stored string "NO" then reads as false and the integer 1 reads as true.
    EXPECT_FALSE(store.enabled("notas"));
    defaults.set("kelo.module.enabled.notas", "NO");
    EXPECT_EQ(store.enabled("notas"), false);
    defaults.set("kelo.module.enabled.notas", 1);
    EXPECT_EQ(store.enabled("notas"), true);
    EXPECT_EQ(store.savedOrder(), Ids{});
    defaults.set("kelo.module.order", DefaultsValue::Array{"notas", 3});
    // One non-string element rejects the whole array, so the result is an empty order rather than
    // just the string entries.
    EXPECT_EQ(store.savedOrder(), Ids{});  // not an array of strings
    store.setSavedOrder({"notas", "musica"});
    EXPECT_EQ(store.savedOrder(), (Ids{"notas", "musica"}));
}

// On a first run the migration gives "musica", "clipboard", "notas" and "calculadora" an explicit
// true. "home" receives no flag, and since nothing was saved, no order key is written.
TEST(ModuleSettingsStoreTest, MigrationOnFirstRunSwitchesTheFourOnAndWritesNoOrder) {
    MemoryDefaults defaults;
    ModuleSettingsStore store(defaults);
    store.migrateToV01IfNeeded();
    for (const char* id : {"musica", "clipboard", "notas", "calculadora"}) EXPECT_EQ(store.enabled(id), true) << id;
    EXPECT_FALSE(store.enabled("home"));
    EXPECT_FALSE(defaults.contains("kelo.module.order"));
    EXPECT_TRUE(defaults.boolValue("kelo.module.migratedV01"));
}

// The order before migration is home, agenda, notas, bogus. The test expects only "notas" to
// survive, with musica, clipboard and calculadora following it. The flag "musica" was false and
// keeps that value, while "agenda"'s flag is left unchanged.
TEST(ModuleSettingsStoreTest, MigrationKeepsChoicesFiltersTheOrderAndRunsOnce) {
    MemoryDefaults defaults;
    ModuleSettingsStore store(defaults);
    defaults.set("kelo.module.enabled.musica", false);
    defaults.set("kelo.module.enabled.agenda", true);
    defaults.set("kelo.module.order", DefaultsValue::Array{"home", "agenda", "notas", "bogus"});
    store.migrateToV01IfNeeded();
    EXPECT_EQ(store.enabled("musica"), false);
    EXPECT_EQ(store.enabled("clipboard"), true);
    EXPECT_EQ(store.savedOrder(), (Ids{"notas", "musica", "clipboard", "calculadora"}));
    EXPECT_TRUE(defaults.boolValue("kelo.module.enabled.agenda"));  // held-back flags are left alone

    // Later changes survive: the flag key stops a second run.
    store.setEnabled("clipboard", false);
    // This call changes nothing, because the migrated key set by the first run stops it, so
    // clipboard's new false stays.
    store.migrateToV01IfNeeded();
    EXPECT_EQ(store.enabled("clipboard"), false);
}

// When all four flags are false before migration, the at-least-one-on rule turns all four back on.
TEST(ModuleSettingsStoreTest, AllOffBeforeMigrationComesBackAllOn) {
    MemoryDefaults defaults;
    ModuleSettingsStore store(defaults);
    for (const char* id : {"musica", "clipboard", "notas", "calculadora"}) store.setEnabled(id, false);
    store.migrateToV01IfNeeded();
    for (const char* id : {"musica", "clipboard", "notas", "calculadora"}) EXPECT_EQ(store.enabled(id), true) << id;
}

}  // namespace
}  // namespace kelo
