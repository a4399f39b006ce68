// The Cursor reader in the whole program, in this process on a test X server:
// only `heldBackModules` makes its model, its module and its "Avançado" page;
// the tab's "Abrir Ajustes" opens that page; the login window (a stand-in
// program here) goes with the program's stop steps.
#include "core/cursor/CursorSessionStore.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/cursor/CursorSettingsSection.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>

namespace kelo {
namespace {

SettingsView* shownSettingsView() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* view = top->findChild<SettingsView*>()) return view;
    }
    return nullptr;
}

QStringList listedTabs(SettingsView& view) {
    QStringList titles;
    for (int i = 0; i < view.tabList()->count(); ++i) titles << view.tabList()->item(i)->text();
    return titles;
}

TEST(KeloCursorTest, OnlyTheSwitchMakesTheReaderItsPageAndItsLoginWindow) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    // A login program that stays open until it is stopped.
    QTemporaryDir helpers;
    const std::filesystem::path login = std::filesystem::path(helpers.path().toStdString()) / "kelo-cursor-login";
    std::ofstream(login) << "#!/bin/sh\nexec sleep 60\n";
    std::filesystem::permissions(login, std::filesystem::perms::owner_all);
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults defaults(folders.defaultsFile(), nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.cursor", true);
    }

    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "with the switch" : "without the switch");
        KeloApplicationInputs inputs{folders, nullptr, nullptr};
        inputs.heldBackModules = heldBack;
        inputs.makeCursorSessionStore = [] { return std::make_shared<MemoryCursorSessionStore>(); };
        inputs.adapterSearch.executableDirectory = helpers.path().toStdString();
        auto app = std::make_unique<KeloApplication>(std::move(inputs));
        app->launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));

        EXPECT_EQ(app->delegate().registry().module("cursor") != nullptr, heldBack);
        EXPECT_EQ(app->cursor() != nullptr, heldBack);
        if (!heldBack) {
            app->delegate().openSettings();
            ASSERT_TRUE(testing::processEventsUntil([] { return shownSettingsView() != nullptr; }));
            EXPECT_FALSE(listedTabs(*shownSettingsView()).contains("Avançado"));
            app.reset();
            continue;
        }
        EXPECT_EQ(app->delegate().registry().module("cursor")->descriptor().systemImage, "gauge");

        // The tab's "Abrir Ajustes": the window on the reader's page.
        ASSERT_TRUE(app->cursor()->onOpenSettings);
        app->cursor()->onOpenSettings();
        ASSERT_TRUE(testing::processEventsUntil([] {
            SettingsView* view = shownSettingsView();
            return view && view->pageTab() == SettingsTab::advanced;
        }));
        SettingsView& view = *shownSettingsView();
        EXPECT_TRUE(listedTabs(view).contains("Avançado"));
        ASSERT_NE(view.page()->findChild<CursorSettingsSection*>(), nullptr);

        // The login window opens only after the switch and the consent, and goes at quit.
        app->cursor()->setSettings({true, 1, 0});
        app->cursorLogin()->openLoginWindow();
        EXPECT_TRUE(app->cursorLogin()->isWindowOpen());
        EXPECT_EQ(app->cursorLogin()->status(), CursorLoginFlow::openText);
        app->delegate().applicationWillTerminate();
        EXPECT_FALSE(app->cursorLogin()->isWindowOpen());
        app.reset();
    }
}

}  // namespace
}  // namespace kelo
