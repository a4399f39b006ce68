/*
 * Checks the shortcut catalog against in-memory defaults: built-in combinations, recording,
 * clearing versus resetting, display text, and the advice for the toggle-panel shortcut.
 */
#include "core/app/HotKeyCatalog.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr int kCtrlAltSuper = ShortcutModifiers::control | ShortcutModifiers::option | ShortcutModifiers::command;

TEST(HotKeyCatalogTest, DefaultsRecordingsAndClearing) {
    MemoryDefaults defaults;
    EXPECT_EQ(HotKeyCatalog::current(defaults, "togglePanel"), (KeyCombo{"space", {kCtrlAltSuper}}));
    EXPECT_EQ(HotKeyCatalog::current(defaults, "openClipboard"), (KeyCombo{"v", {kCtrlAltSuper}}));
    EXPECT_EQ(HotKeyCatalog::current(defaults, "toggleCaffeine"), (KeyCombo{"c", {kCtrlAltSuper}}));
    // pastePlainText has no built-in default, so with nothing stored it has no combination.
    EXPECT_FALSE(HotKeyCatalog::current(defaults, "pastePlainText"));

    HotKeyCatalog::record(defaults, "pastePlainText",
                          KeyCombo{"v", {ShortcutModifiers::control | ShortcutModifiers::shift}});
    // Control with Shift reads back from the stored dictionary as raw value 5.
    EXPECT_EQ(HotKeyCatalog::current(defaults, "pastePlainText")->modifiers.rawValue, 5);
    HotKeyCatalog::record(defaults, "togglePanel", std::nullopt);
    // Recording no combination clears the shortcut instead of restoring its default.
    EXPECT_FALSE(HotKeyCatalog::current(defaults, "togglePanel"));
    HotKeyCatalog::resetToDefault(defaults, "togglePanel");
    // Removing the entry brings the default back.
    EXPECT_EQ(HotKeyCatalog::current(defaults, "togglePanel")->key, "space");
}

TEST(HotKeyCatalogTest, DescribeAndAdvice) {
    EXPECT_EQ(HotKeyCatalog::describe({"space", {kCtrlAltSuper}}), "Ctrl+Alt+Super+Espaço");
    EXPECT_EQ(HotKeyCatalog::describe({"v", {ShortcutModifiers::shift | ShortcutModifiers::command}}), "Shift+Super+V");
    EXPECT_EQ(HotKeyCatalog::describe({"F5", {0}}), "F5");

    MemoryDefaults defaults;
    // The default Ctrl+Alt+Super+Space yields no advice.
    EXPECT_TRUE(HotKeyCatalog::adviceMessages(defaults).empty());
    HotKeyCatalog::record(defaults, "togglePanel", KeyCombo{"space", {ShortcutModifiers::option}});
    EXPECT_TRUE(HotKeyCatalog::adviceMessages(defaults).empty());  // the version rule never applies here
    HotKeyCatalog::record(defaults, "togglePanel", KeyCombo{"space", {ShortcutModifiers::command}});
    // Super with Space alone yields one conflict message.
    EXPECT_EQ(HotKeyCatalog::adviceMessages(defaults),
              std::vector<std::string>{"Pode conflitar com: Spotlight (⌘Espaço)."});
    HotKeyCatalog::record(defaults, "togglePanel", std::nullopt);
    // A cleared toggle-panel shortcut gives only the mouse-or-menu-bar message, and no advice is
    // asked for.
    EXPECT_EQ(
        HotKeyCatalog::adviceMessages(defaults),
        std::vector<std::string>{"Sem atalho definido: o painel só abre pelo mouse ou pelo ícone na barra de menus."});
}

}  // namespace
}  // namespace kelo
