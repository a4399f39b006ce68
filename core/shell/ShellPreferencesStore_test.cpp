/*
 * Tests how ShellPreferencesStore turns the keys in a MemoryDefaults into a ShellPreferences
 * record and writes one back. A missing key gives its default. Numbers are clamped and converted,
 * and non-finite numbers fall back to the default. Enum text must match a case name exactly.
 * Saving clamps the record, writes each key and removes a target key that has no value. Each test
 * builds its own MemoryDefaults, so no stored state carries from one test to the next.
 */
#include "core/shell/ShellPreferencesStore.hpp"

#include "core/settings/Defaults.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// With nothing stored, load returns a record equal to a default-constructed ShellPreferences, for
// example a size of 520 by 320 and solid black when closed.
TEST(ShellPreferencesStoreTest, EmptyDefaultsLoadTheDefaultRecord) {
    MemoryDefaults defaults;
    const auto p = ShellPreferencesStore(defaults).load();
    EXPECT_EQ(p, ShellPreferences());
    EXPECT_EQ(p.styleMode, ShellStyleMode::automatic);
    EXPECT_EQ(p.expandedSize(), (Size{520, 320}));
    EXPECT_EQ(p.closedSurface, ClosedSurfacePreference::solidBlack);
    EXPECT_TRUE(p.hideInFullScreen && p.felpoEnabled && p.splitByNotch);
    EXPECT_FALSE(p.onboardingDone);
    EXPECT_EQ(p.displayPreference(), KeloDisplayPreference{});
    EXPECT_TRUE(defaults.keys().empty());  // loading writes nothing
}

// Each row stores width, height and opacity and checks the values that load reads back. Width is
// held between 380 and 760, height has a floor of 220, and opacity lies between 0.5 and 1. For
// example 1000, 100 and 0.2 become 760, 220 and 0.5. NaN and infinities give the defaults 520, 320
// and 1.0.
TEST(ShellPreferencesStoreTest, NumbersClampAndConvertTheDefaultsWay) {
    struct Case {
        const char* name;
        DefaultsValue width, height, opacity;
        double expectedWidth, expectedHeight, expectedOpacity;
    };
    const Case cases[] = {
        {"out of range", 1000, 100, 0.2, 760, 220, 0.5},
        {"inside", 600.5, 300, 0.75, 600.5, 300, 0.75},
        {"numeric text", "700", "400.5", "0.9", 700, 400.5, 0.9},
        {"non-numeric text reads 0, then clamps", "largo", "x", "abc", 380, 220, 0.5},
        {"Bool reads as 0 or 1", true, false, true, 380, 220, 1.0},
        {"not a number falls back to the default", std::nan(""), HUGE_VAL, -HUGE_VAL, 520, 320, 1.0},
        {"bytes read as 0", Bytes{1}, Bytes{1}, Bytes{1}, 380, 220, 0.5},
    };
    for (const auto& c : cases) {
        MemoryDefaults defaults;
        defaults.set("kelo.shell.panelWidth", c.width);
        defaults.set("kelo.shell.panelHeight", c.height);
        defaults.set("kelo.shell.backgroundOpacity", c.opacity);
        const auto p = ShellPreferencesStore(defaults).load();
        EXPECT_DOUBLE_EQ(p.panelWidth, c.expectedWidth) << c.name;
        EXPECT_DOUBLE_EQ(p.panelHeight, c.expectedHeight) << c.name;
        EXPECT_DOUBLE_EQ(p.backgroundOpacity, c.expectedOpacity) << c.name;
        // Loading must leave the stored value untouched. A NaN width is skipped here because NaN
        // never compares equal to itself.
        const auto* storedDouble = c.width.get<double>();
        if (!(storedDouble && std::isnan(*storedDouble))) {
            EXPECT_EQ(*defaults.object("kelo.shell.panelWidth"), c.width) << "stored value untouched: " << c.name;
        }
    }
}

// Enum keys accept only exact case names. "Pill" and the number 1 both keep the default. Bool keys
// read "NO" and 0 as false and "YES" as true.
TEST(ShellPreferencesStoreTest, EnumsBoolsOverridesAndTargets) {
    MemoryDefaults defaults;
    defaults.set("kelo.shell.styleMode", "Pill");  // wrong case keeps the default
    defaults.set("kelo.shell.openTrigger", "click");
    defaults.set("kelo.shell.surfaceStyle", 1);  // a number is not a case name
    defaults.set("kelo.shell.closedSurface", "matchPanel");
    defaults.set("kelo.shell.hideInFullScreen", "NO");
    defaults.set("kelo.shell.felpoEnabled", 0);
    defaults.set("kelo.shell.onboardingDone", "YES");
    defaults.set("kelo.shell.displayTarget", "specific");
    // An empty ID string loads as no ID at all, as the check on displayTargetID below confirms.
    defaults.set("kelo.shell.displayTargetID", "");
    defaults.set("kelo.shell.displayTargetName", "DELL U2720Q");
    // Override entries with an unknown name ("Pill") or a non-string value are dropped, and the
    // valid ones are kept.
    defaults.set("kelo.shell.screenOverrides",
                 DefaultsValue::Dictionary{{"A", "notch"}, {"B", "pill"}, {"C", "Pill"}, {"D", 1}});
    const auto p = ShellPreferencesStore(defaults).load();
    EXPECT_EQ(p.styleMode, ShellStyleMode::automatic);
    EXPECT_EQ(p.openTrigger, OpenTrigger::click);
    EXPECT_EQ(p.surfaceStyle, SurfaceStylePreference::automatic);
    EXPECT_EQ(p.closedSurface, ClosedSurfacePreference::matchPanel);
    EXPECT_FALSE(p.hideInFullScreen);
    EXPECT_FALSE(p.felpoEnabled);
    EXPECT_TRUE(p.splitByNotch);
    EXPECT_TRUE(p.onboardingDone);
    EXPECT_EQ(p.displayMode, KeloDisplayMode::specific);
    EXPECT_FALSE(p.displayTargetID);
    EXPECT_EQ(p.displayTargetName, "DELL U2720Q");
    EXPECT_EQ(p.screenOverrides,
              (std::map<std::string, ShellStyle>{{"A", ShellStyle::notch}, {"B", ShellStyle::pill}}));
}

// Saving clamps first, so a width of 2000 is stored as 760. The default display mode is written as
// "all", and the old displayTargetID is removed because the record has no ID.
TEST(ShellPreferencesStoreTest, SaveClampsWritesEveryKeyAndRemovesAbsentTargets) {
    MemoryDefaults defaults;
    ShellPreferencesStore store(defaults);
    defaults.set("kelo.shell.displayTargetID", "old");
    ShellPreferences p;
    p.panelWidth = 2000;
    p.screenOverrides["tela#1"] = ShellStyle::pill;
    p.styleMode = ShellStyleMode::pill;
    p.displayTargetName = "Tela";
    store.save(p);
    EXPECT_DOUBLE_EQ(defaults.doubleValue("kelo.shell.panelWidth"), 760);
    EXPECT_EQ(defaults.string("kelo.shell.styleMode"), "pill");
    EXPECT_EQ(defaults.string("kelo.shell.displayTarget"), "all");
    EXPECT_FALSE(defaults.contains("kelo.shell.displayTargetID"));
    EXPECT_EQ(defaults.keys().size(), 14u);  // fifteen keys, one of them removed
    // A save followed by a load gives back the clamped record, not the raw one.
    EXPECT_EQ(store.load(), p.clamped());
}

}  // namespace
}  // namespace kelo
