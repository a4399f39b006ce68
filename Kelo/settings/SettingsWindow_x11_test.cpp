// The settings window as a real top-level window under openbox: one window
// however often it is opened, its place, size and tab kept across a close,
// the smallest size the window manager may give it, and Esc on a sheet.
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QRect>

namespace kelo {
namespace {

using testing::windowGeometry;
using testing::windowsNamed;

class SettingsWindowX11Test : public ::testing::Test {
protected:
    // Each test starts by requiring an X11 display.
    void SetUp() override { KELO_REQUIRE_X11(); }
    void TearDown() override {
        // The window is deleted, then events are handled for 100 ms so the server drops it before
        // the next test.
        if (controller_.window()) delete controller_.window();
        testing::processEventsFor(100);
    }

    // Shows the window and waits until the server has it mapped; answers its id.
    QString show() {
        // Polls for up to 5000 ms until a window named "Ajustes do Kelo" exists and the Qt window
        // is active; on timeout the id stays empty, which the tests reject with ASSERT_FALSE.
        controller_.show();
        QString id;
        testing::processEventsUntil(
            [&] {
                const QStringList ids = windowsNamed("Ajustes do Kelo");
                if (!ids.isEmpty()) id = ids.front();
                return !id.isEmpty() && controller_.window()->isActiveWindow();
            },
            5000);
        return id;
    }

    MemoryDefaults defaults_;
    ShellPreferencesModel prefs_{ShellPreferencesStore(defaults_)};
    SettingsNavigation navigation_;
    ManualScheduler scheduler_;
    SettingsView* view_ = nullptr;
    // controller_ is declared after the models its factory uses through this, so they exist when
    // it runs. Every tab gets SettingsView::emptyPage, so these tests deal only with the window.
    SettingsWindowController controller_{[this] {
        SettingsPages pages;
        for (const SettingsTabInfo& tab : settingsTabs()) {
            pages.tabs[tab.tab] = [tab = tab.tab](const SettingsPageContext&) -> QWidget* {
                return SettingsView::emptyPage(tab);
            };
        }
        // Empty services: no login watcher, state sources or guide actions are given.
        view_ = new SettingsView(prefs_, navigation_, scheduler_, SettingsViewServices{}, std::move(pages));
        return view_;
    }};
};

TEST_F(SettingsWindowX11Test, TwoOpensGiveOneWindow) {
    const QString id = show();
    ASSERT_FALSE(id.isEmpty());
    QWidget* window = controller_.window();
    // A second show must find the same server window, not map a new one.
    EXPECT_EQ(show(), id);
    EXPECT_EQ(controller_.window(), window);
    EXPECT_EQ(windowsNamed("Ajustes do Kelo"), QStringList{id});
    const QRect frame = windowGeometry(id);
    // The frame size is read from the X server, not from Qt.
    EXPECT_EQ(frame.size(), QSize(820, 560));
}

TEST_F(SettingsWindowX11Test, AfterACloseTheWindowComesBackWhereTheUserLeftIt) {
    const QString id = show();
    ASSERT_FALSE(id.isEmpty());
    // With --sync, xdotool waits until the window manager has moved and resized the window.
    ASSERT_TRUE(testing::xdotool({"windowmove", "--sync", id, "130", "170"}));
    ASSERT_TRUE(testing::xdotool({"windowsize", "--sync", id, "900", "620"}));
    navigation_.setTab(SettingsTab::music);
    // Gives Qt time to take in the new geometry and the tab change before it is recorded.
    testing::processEventsFor(300);
    const QRect before = windowGeometry(id);
    ASSERT_EQ(before.size(), QSize(900, 620));

    // Closed as a user closes it: the window manager's Alt+F4.
    ASSERT_TRUE(testing::xdotool({"windowactivate", "--sync", id}));
    // Alt+F4 goes through the window manager, as a user's close does; the controller's window is
    // only hidden.
    ASSERT_TRUE(testing::xdotool({"key", "alt+F4"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !controller_.window()->isVisible(); }, 5000));
    EXPECT_TRUE(windowsNamed("Ajustes do Kelo").isEmpty());

    const QString again = show();
    ASSERT_FALSE(again.isEmpty());
    testing::processEventsFor(300);
    // Same place and size as before the close, not centred on the screen again.
    EXPECT_EQ(windowGeometry(again), before) << "not centred again";
    EXPECT_EQ(navigation_.tab(), SettingsTab::music);
    EXPECT_EQ(view_->pageTab(), SettingsTab::music);
}

TEST_F(SettingsWindowX11Test, TheWindowManagerCannotMakeItSmallerThan720By480) {
    const QString id = show();
    ASSERT_FALSE(id.isEmpty());
    // Asks for 300 × 200 and then waits, because the window manager decides the size.
    ASSERT_TRUE(testing::xdotool({"windowsize", id, "300", "200"}));
    testing::processEventsFor(500);
    const QRect frame = windowGeometry(id);
    EXPECT_GE(frame.width(), 720);
    EXPECT_GE(frame.height(), 480);
    // The window is held at exactly its minimum, 720 × 480.
    EXPECT_EQ(frame.size(), QSize(720, 480));
}

TEST_F(SettingsWindowX11Test, EscOnASheetClosesItAndTheNavigationHearsIt) {
    ASSERT_FALSE(show().isEmpty());
    navigation_.setShowPermissionGuide(true);
    QString sheet;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            const QStringList ids = windowsNamed(PermissionGuideView::sheetTitle);
            if (!ids.isEmpty()) sheet = ids.front();
            return !sheet.isEmpty();
        },
        5000));
    EXPECT_EQ(windowGeometry(sheet).size(), QSize(700, 560));
    ASSERT_TRUE(testing::xdotool({"windowactivate", "--sync", sheet}));
    // Waits until Qt sees the sheet as the active window, so the Escape key reaches it.
    ASSERT_TRUE(testing::processEventsUntil([&] { return view_->permissionGuideSheet()->isActiveWindow(); }, 3000));
    ASSERT_TRUE(testing::xdotool({"key", "Escape"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !navigation_.showPermissionGuide(); }, 5000));
    EXPECT_EQ(view_->permissionGuideSheet(), nullptr);
    testing::processEventsFor(200);
    // After the close, no window with the guide's title is left on the server.
    EXPECT_TRUE(windowsNamed(PermissionGuideView::sheetTitle).isEmpty());
    EXPECT_TRUE(controller_.window()->isVisible()) << "Esc on the sheet leaves the window";
}

}  // namespace
}  // namespace kelo
