// The settings backup in the whole program on a test X server: export and
// import through Qt's file dialog driven like a user (the path typed, Return),
// and the imported panel width is the one the panel opens at.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/settings/SettingsBackupController.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellContentView.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FileDialogAnswer.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>

namespace kelo {
namespace {

// Takes the first visible top-level widget that contains a ShellContentView; returns 0 when no
// panel is shown, which the ASSERT_GT below turns into a failure.
double openPanelWidth() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (auto* content = top->findChild<ShellContentView*>()) return content->outlineRect().width();
    }
    return 0;
}

TEST(KeloSettingsBackupTest, AnExportedPanelWidthComesBackThroughTheDialogs) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);
        returningUser.set("kelo.shell.onboardingDone", true);
        // 700 is written before launch, so it is the width that gets exported.
        returningUser.set("kelo.shell.panelWidth", 700.0);
    }
    auto app = std::make_unique<KeloApplication>(KeloApplicationInputs{folders, nullptr, nullptr});
    app->launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    // The panel's open width with the exported settings, once its spring settles.
    const auto openPanel = [&] {
        // The pointer is moved away from the top edge, where hovering would also open the panel,
        // so only the hot key opens it.
        testing::xdotool({"mousemove", "960", "700"});
        testing::xdotool({"key", "ctrl+alt+super+space"});
        return testing::processEventsUntil(
            [&] { return app->delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000);
    };
    const auto closePanel = [&] {
        // Closes the panel by calling the coordinator directly; whether the panel actually
        // collapsed is not checked.
        app->delegate().coordinator()->toggleFromShortcut();
        testing::processEventsUntil([&] { return app->delegate().coordinator()->phase() == PanelPhase::collapsed; },
                                    3000);
    };
    ASSERT_TRUE(openPanel());
    // 800 ms lets the panel's spring settle before the width is measured.
    testing::processEventsFor(800);
    const double exportedWidth = openPanelWidth();
    ASSERT_GT(exportedWidth, 0);
    closePanel();

    app->delegate().openSettings();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        // settingsController() can be null until openSettings has built it, so it is tested before
        // window() is called.
        return app->delegate().settingsController() && app->delegate().settingsController()->window()->isVisible();
    }));
    SettingsBackupController* backup = app->settingsBackup();
    ASSERT_NE(backup, nullptr);

    const QString file =
        QString::fromStdString((folders.defaultsFile().parent_path() / "ajustes-do-kelo.json").string());
    // The answer is set up before exportToFile opens the dialog; the title picks which dialog gets
    // the typed path.
    testing::answerFileDialogSoon(file, "Exportar ajustes do Kelo");
    backup->exportToFile();
    ASSERT_FALSE(backup->messageIsError()) << backup->message();
    // rfind(..., 0) == 0 is a starts-with test; the text in parentheses varies.
    EXPECT_EQ(backup->message().rfind("Ajustes exportados para ajustes-do-kelo.json (", 0), 0u) << backup->message();

    ShellPreferencesModel& prefs = app->delegate().prefsModel();
    // Changing the width to 560 leaves exactly one difference from the file, so the preview should
    // hold one change.
    prefs.update([](ShellPreferences& p) { p.panelWidth = 560; });
    ASSERT_EQ(prefs.prefs().panelWidth, 560);

    testing::answerFileDialogSoon(file, "Importar ajustes do Kelo");
    backup->chooseFileToImport();
    ASSERT_TRUE(backup->preview()) << backup->message();
    EXPECT_EQ(backup->preview()->changes.size(), 1u);
    backup->confirmImport();
    EXPECT_EQ(backup->message(), "Ajustes importados (1 mudança(s)).");
    // 560 goes back to the exported 700.
    EXPECT_EQ(prefs.prefs().panelWidth, 700);

    app->delegate().settingsController()->window()->close();
    ASSERT_TRUE(openPanel());
    // Compared exactly with the width measured before export, polling for up to 3 s while the
    // spring settles.
    EXPECT_TRUE(testing::processEventsUntil([&] { return openPanelWidth() == exportedWidth; }, 3000))
        << openPanelWidth() << " != " << exportedWidth;
    closePanel();
    app.reset();
}

}  // namespace
}  // namespace kelo
