// The Home tab as the real panel hosts it: the hot key opens the panel on
// "Início", a colour code copied by another program shows as a row with its
// swatch, a click on the clipboard tile selects the Clipboard tab, and
// switching the Clipboard module off gives its row to the shortcuts.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/home/HomeBentoTile.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/HomeTabView.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/settings/SettingsNavigation.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>

namespace kelo {
namespace {

using testing::xdotool;

// Returns the first visible Home tab inside a visible KeloPanel, or null when the panel is closed
// or shows another tab.
HomeTabView* shownHome() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* panel = qobject_cast<KeloPanel*>(top);
        if (!panel || !panel->isVisible()) continue;
        for (auto* tab : panel->findChildren<HomeTabView*>()) {
            if (tab->isVisible()) return tab;
        }
    }
    return nullptr;
}

// Each test gets its own private session, defaults marking a returning user with clipboard
// recording on, and a launched application.
class KeloHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        session_.enter();
        folders_ = AppPaths::userFolders();
        {
            JSONFileDefaults returningUser(folders_.defaultsFile(), nullptr);
            returningUser.set("kelo.shell.onboardingDone", true);
            // Recording must be on for a copied text to become a clipboard row.
            returningUser.set("kelo.clipboard.recording", true);
        }
        app_ = std::make_unique<KeloApplication>(KeloApplicationInputs{folders_, nullptr, nullptr});
        app_->launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app_->delegate().coordinator() != nullptr; }, 5000));
    }

    // Collapses an expanded panel through the same toggle the hot key uses, then gives it 100 ms.
    // The null checks cover a SetUp that stopped early on a failed assert or a skip.
    void TearDown() override {
        if (app_ && app_->delegate().coordinator() && app_->delegate().coordinator()->phase() == PanelPhase::expanded) {
            app_->delegate().coordinator()->toggleFromShortcut();
        }
        testing::processEventsFor(100);
        app_.reset();
    }

    void save(QWidget* widget, const QString& name) {
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/home");
        QDir().mkpath(dir);
        EXPECT_TRUE(widget->window()->grab().save(dir + "/" + name + ".png"));
    }

    // session_ is declared before app_, so it is destroyed after the application.
    testing::PrivateSession session_;
    AppFolders folders_;
    std::unique_ptr<KeloApplication> app_;
};

TEST_F(KeloHomeTest, TheHotKeyOpensHomeWhichShowsCopiesAndOpensTheClipboardTab) {
    ASSERT_NE(app_->shortcuts(), nullptr) << "the Home module was made at launch";
    EXPECT_EQ(app_->delegate().registry().allInOrder().front()->descriptor().id, "home");

    // Another program copies a colour code.
    ASSERT_TRUE(testing::xclipCopy(" ff8000 "));

    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app_->delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownHome() != nullptr; }, 3000)) << "opens on Início";
    HomeTabView* home = shownHome();
    // Rows can arrive after the panel opens, hence a separate wait. The copied " ff8000 " shows as
    // "#FF8000": trimmed, upper-cased and given a leading '#'.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !home->clipboardRows().empty(); }, 5000));
    EXPECT_EQ(home->clipboardRows().front().hex, "#FF8000");
    testing::processEventsFor(600);
    save(home, "panel-home");

    // Turning the Clipboard module off removes its tile; the shortcuts take the row.
    app_->delegate().registry().setEnabled(false, "clipboard");
    testing::processEventsFor(300);
    // The panel may have rebuilt its content: the Home shown now.
    home = shownHome();
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->clipboardTile()->isVisible());
    // With the clipboard tile gone, the shortcuts fill a single row at full width.
    EXPECT_EQ(home->shortcutArea().layout.rows.size(), 1u);
    EXPECT_TRUE(home->visibility().shortcutsFullWidth());
    save(home, "panel-home-clipboard-off");
    // Turned back on so the tile can be clicked below.
    app_->delegate().registry().setEnabled(true, "clipboard");
    testing::processEventsFor(300);
    home = shownHome();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->clipboardTile()->isVisible());

    // A click on the clipboard tile (away from its eyedropper) selects the Clipboard tab.
    HomeBentoTile* tile = home->clipboardTile();
    // Mapped to screen coordinates because xdotool clicks in screen space; the point is half the
    // width across and 16 px above the tile's bottom edge.
    const QPoint at = tile->mapToGlobal(QPoint(tile->width() / 2, tile->height() - 16));
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app_->delegate().ui().selectedTab() == std::optional<ModuleID>("clipboard"); }, 3000));
}

TEST_F(KeloHomeTest, TheAddTileOpensTheSettingsWindowWithTheVersionInItsFooter) {
    auto home = std::dynamic_pointer_cast<HomeModule>(app_->delegate().homeModule());
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->onAddShortcut);
    // The navigation tab is checked right after the call, without processing events, so it must
    // change synchronously; the window itself appears later.
    home->onAddShortcut();
    EXPECT_EQ(app_->delegate().settingsNavigation().tab(), SettingsTab::shortcuts);
    SettingsView* view = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* found = top->isVisible() ? top->findChild<SettingsView*>() : nullptr) view = found;
            }
            return view != nullptr;
        },
        3000));
    // The page must land on the shortcuts tab.
    EXPECT_EQ(view->pageTab(), SettingsTab::shortcuts) << "the add tile lands on Atalhos";
    // The version stands in the General tab's footer.
    app_->delegate().settingsNavigation().setTab(SettingsTab::general);
    QLabel* version = nullptr;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (!top->isVisible()) continue;
                if (auto* label = top->findChild<QLabel*>("versionLabel")) version = label;
            }
            return version != nullptr;
        },
        3000));
    // An empty build string shows as "?": version 1.2 with build "" gives "Kelo v1.2 (?)".
    const std::string build = *BuildInfo::build ? BuildInfo::build : "?";
    EXPECT_EQ(version->text().toStdString(), "Kelo v" + std::string(BuildInfo::version) + " (" + build + ")");
}

}  // namespace
}  // namespace kelo
