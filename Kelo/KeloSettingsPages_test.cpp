// The Modules and Atalhos pages in the whole program on a test X server with
// openbox, driven like a user with real clicks and keys: Notas switched off
// and Música moved down in the settings window, the panel's tab strip
// following; Home's "+" tile opening Atalhos, and a shortcut added there
// showing in Home after the built-ins.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/home/HomeShortcutButton.hpp"
#include "Kelo/home/HomeTabView.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/settings/ModulesSettingsView.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/settings/ShortcutsSettingsView.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/TabBarView.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>

namespace kelo {
namespace {

using testing::processEventsUntil;
using testing::xdotool;

// A real click at the middle of `widget`.
void click(QWidget* widget) {
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

template <typename T>
T* shown() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (T* found : top->findChildren<T*>()) {
            if (found->isVisible()) return found;
        }
    }
    return nullptr;
}

std::vector<std::string> ids(const std::vector<ModuleRegistry::ModulePtr>& modules) {
    std::vector<std::string> out;
    for (const auto& m : modules) out.push_back(m->descriptor().id.rawValue);
    return out;
}

class KeloSettingsPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        session_.enter();
        folders_ = AppPaths::userFolders();
        {
            JSONFileDefaults returningUser(folders_.defaultsFile(), nullptr);
            returningUser.set("kelo.shell.onboardingDone", true);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        ASSERT_TRUE(processEventsUntil([&] { return delegate().coordinator() != nullptr; }, 5000));
    }
    void TearDown() override {
        if (app_ && delegate().coordinator() && delegate().coordinator()->phase() == PanelPhase::expanded) {
            delegate().coordinator()->toggleFromShortcut();
        }
        testing::processEventsFor(100);
        app_.reset();
    }

    AppDelegate& delegate() { return app_->delegate(); }
    SettingsView* settings() {
        QWidget* window = delegate().settingsController() ? delegate().settingsController()->window() : nullptr;
        return window && window->isVisible() ? window->findChild<SettingsView*>() : nullptr;
    }
    bool openPanel() {
        xdotool({"mousemove", "960", "700"});
        xdotool({"key", "ctrl+alt+super+space"});
        return processEventsUntil([&] { return delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000) &&
               processEventsUntil([&] { return shown<TabBarView>() != nullptr; }, 3000);
    }
    void save(QWidget* widget, const QString& name) {
        testing::processEventsFor(400);
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->window()->grab().save(dir + "/" + name + ".png"));
    }

    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
};

TEST_F(KeloSettingsPagesTest, TheModulesPageReordersTheTabStripAndAShortcutAddedInAtalhosShowsInHome) {
    ModuleRegistry& registry = delegate().registry();
    ASSERT_EQ(ids(registry.tabs()), (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));

    // The window, then "Módulos" in its sidebar.
    delegate().openSettings();
    ASSERT_TRUE(processEventsUntil([&] { return settings() != nullptr; }, 5000));
    testing::processEventsFor(400);
    QListWidget* sidebar = settings()->tabList();
    const QRect modulesRow = sidebar->visualItemRect(sidebar->item(1));
    const QPoint at = sidebar->viewport()->mapToGlobal(modulesRow.center());
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(processEventsUntil([&] { return settings()->pageTab() == SettingsTab::modules; }, 3000));
    auto page = [&] { return settings()->page()->findChild<ModulesSettingsView*>(); };
    ASSERT_NE(page(), nullptr);
    testing::processEventsFor(300);

    // Notas off, then Música down.
    click(page()->rows()[2].toggle);
    ASSERT_TRUE(processEventsUntil([&] { return !registry.isEnabled("notas"); }, 3000));
    testing::processEventsFor(100);
    click(page()->rows()[0].down);
    ASSERT_TRUE(processEventsUntil([&] { return ids(registry.configurableInOrder()).front() == "clipboard"; }, 3000));
    EXPECT_EQ(ids(registry.configurableInOrder()),
              (std::vector<std::string>{"clipboard", "musica", "notas", "calculadora"}));
    testing::processEventsFor(100);
    save(page(), "blackbox-modules");
    EXPECT_EQ(app_->defaults().stringArray("kelo.module.order"),
              (std::vector<std::string>{"clipboard", "musica", "notas", "calculadora"}));
    EXPECT_FALSE(app_->defaults().boolValue("kelo.module.enabled.notas"));
    delegate().settingsController()->window()->close();
    testing::processEventsFor(200);

    // The panel's tab strip follows: Home first, Notas gone.
    ASSERT_TRUE(openPanel());
    std::vector<std::string> strip;
    for (const TabBarEntry& tab : shown<TabBarView>()->tabs()) strip.push_back(tab.id.rawValue);
    EXPECT_EQ(strip, (std::vector<std::string>{"home", "clipboard", "musica", "calculadora"}));
    save(shown<TabBarView>(), "blackbox-tab-strip");

    // Home's "+" tile opens Atalhos.
    delegate().ui().setSelectedTab(ModuleID("home"));
    ASSERT_TRUE(processEventsUntil([&] { return shown<HomeTabView>() != nullptr; }, 3000));
    testing::processEventsFor(300);
    click(shown<HomeTabView>()->addShortcutButton());
    ASSERT_TRUE(
        processEventsUntil([&] { return settings() && settings()->pageTab() == SettingsTab::shortcuts; }, 5000));
    auto* shortcuts = settings()->page()->findChild<ShortcutsSettingsView*>();
    ASSERT_NE(shortcuts, nullptr);
    testing::processEventsFor(400);

    // A name and a link typed, then Return.
    click(shortcuts->nameField());
    ASSERT_TRUE(processEventsUntil([&] { return shortcuts->nameField()->hasFocus(); }, 3000));
    xdotool({"type", "--delay", "30", "Docs"});
    click(shortcuts->linkField());
    ASSERT_TRUE(processEventsUntil([&] { return shortcuts->linkField()->hasFocus(); }, 3000));
    xdotool({"type", "--delay", "30", "docs.example"});
    xdotool({"key", "Return"});
    KeloShortcutStore* store = app_->shortcuts();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return store->user().size() == 1; }, 3000));
    EXPECT_EQ(store->user()[0].title, "Docs");
    EXPECT_TRUE(shortcuts->nameField()->text().isEmpty());
    save(shortcuts, "blackbox-shortcuts");
    delegate().settingsController()->window()->close();
    testing::processEventsFor(200);

    // Home shows it after the built-ins.
    ASSERT_TRUE(openPanel());
    delegate().ui().setSelectedTab(ModuleID("home"));
    ASSERT_TRUE(processEventsUntil([&] { return shown<HomeTabView>() != nullptr; }, 3000));
    std::vector<std::string> tiles;
    for (HomeShortcutButton* button : shown<HomeTabView>()->shortcutButtons()) tiles.push_back(button->shortcut().id);
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[2], store->user()[0].id);
    save(shown<HomeTabView>(), "blackbox-home-shortcut");
}

}  // namespace
}  // namespace kelo
