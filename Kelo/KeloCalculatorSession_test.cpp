// The Calculator tab end to end, in this process, on the test's X server:
// the hot key opens the panel, Ctrl+5 picks the tab, typing evaluates, Return records.
#include "core/settings/JSONFileDefaults.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/calculator/CalculatorModule.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

namespace kelo {
namespace {

using testing::xdotool;

TEST(KeloCalculatorSessionTest, HotKeyTabDigitTypingAndReturn) {
    KELO_REQUIRE_X11();
    // The user's files and session bus stay out of reach: private folders, no bus.
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);  // the welcome was seen already
        returningUser.set("kelo.shell.onboardingDone", true);
    }
    // A transport that refuses every request: nothing here reaches an outside service.
    KeloApplication app({folders, nullptr, std::make_shared<ScriptedHTTPLoader>()});
    app.launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));
    auto calculator = std::dynamic_pointer_cast<CalculatorModule>(app.delegate().registry().module("calculadora"));
    ASSERT_NE(calculator, nullptr);

    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    testing::processEventsFor(300);  // the panel takes the keyboard
    xdotool({"key", "ctrl+5"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().ui().selectedTab() == ModuleID("calculadora"); }, 3000));
    testing::processEventsFor(500);  // the tab mounts and focuses its field

    xdotool({"type", "--delay", "30", "2h30 + 45min"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return calculator->model().input() == "2h30 + 45min"; }, 5000))
        << calculator->model().input();
    const auto outcome = CalculatorEngine::evaluate(calculator->model().input());
    ASSERT_NE(outcome.result(), nullptr);
    EXPECT_EQ(outcome.result()->text, "3,25 h");
    EXPECT_EQ(outcome.result()->detail, "= 3 h 15 min");

    xdotool({"key", "Return"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return calculator->model().history().entries().size() == 1; }, 3000));
    EXPECT_EQ(calculator->model().history().entries().front().expression, "2h30 + 45min");
    EXPECT_EQ(calculator->model().history().entries().front().result, "3,25 h");

    xdotool({"key", "Escape"});
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::collapsed; }, 3000));
}

}  // namespace
}  // namespace kelo
