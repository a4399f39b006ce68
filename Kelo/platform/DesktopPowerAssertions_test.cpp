/*
 * Tests DesktopPowerAssertions on two private D-Bus daemons used as session and system bus, with
 * small inhibitor services that log each call they get and a mocked logind. Each test picks which
 * connections the provider may use through Connections {session, system, xServer}, so only the
 * mechanisms under test can grant an assertion. The fixture skips when either daemon does not
 * start, and the X test skips without an X server.
 */
#include "Kelo/platform/DesktopPowerAssertions.hpp"

#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/InhibitorServices.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <xcb/screensaver.h>

namespace kelo {
namespace {

using testing::PrivateBus;
using Strings = std::vector<std::string>;

constexpr const char* reason = "Kelo: Cafeína ligada pelo usuário";

class DesktopPowerAssertionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!session_.isRunning()) GTEST_SKIP() << session_.problem().toStdString();
        if (!system_.isRunning()) GTEST_SKIP() << system_.problem().toStdString();
        // Each private daemon gets its own connection wrapped as a SessionBus, since the provider
        // takes its buses in that form.
        sessionBus_ = std::make_shared<SessionBus>(session_.connect("kelo-session"));
        systemBus_ = std::make_shared<SessionBus>(system_.connect("kelo-system"));
    }
    PrivateBus session_;
    PrivateBus system_;
    std::shared_ptr<SessionBus> sessionBus_, systemBus_;
};

TEST_F(DesktopPowerAssertionsTest, LogindHoldsAnIdleBlockUntilRelease) {
    testing::MockLogind logind(system_);
    if (!logind.isRunning()) GTEST_SKIP() << "python3-dbusmock's logind did not start";
    // Only the system bus and no X, so logind is the only mechanism that can grant.
    DesktopPowerAssertions power({nullptr, systemBus_, false});
    const auto id = power.createAssertion(PowerAssertionKind::preventSystemSleep, reason);
    ASSERT_TRUE(id);
    EXPECT_EQ(power.mechanisms(*id), Strings{"logind"});
    // The mocked logind reports each inhibitor as what/mode/who/why.
    EXPECT_EQ(logind.inhibitors(), Strings{std::string("idle/block/Kelo/") + reason});
    EXPECT_TRUE(power.release(*id));
    // logind drops the inhibitor when the descriptor is closed, which it notices asynchronously,
    // hence the wait.
    EXPECT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().empty(); }));
    EXPECT_FALSE(power.release(*id));  // given back once only
}

TEST_F(DesktopPowerAssertionsTest, DesktopInhibitorsGetTheReasonAndTheirOwnCookieBack) {
    testing::InhibitorService screenSaver(session_, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver");
    testing::InhibitorService gnome(session_, "org.gnome.SessionManager", "/org/gnome/SessionManager");
    testing::InhibitorService powerManagement(session_, "org.freedesktop.PowerManagement",
                                              "/org/freedesktop/PowerManagement/Inhibit");
    ASSERT_TRUE(screenSaver.ok() && gnome.ok() && powerManagement.ok());
    DesktopPowerAssertions power({sessionBus_, nullptr, false});
    const auto display = power.createAssertion(PowerAssertionKind::preventDisplaySleep, reason);
    const auto system = power.createAssertion(PowerAssertionKind::preventSystemSleep, reason);
    ASSERT_TRUE(display && system);
    // Both display services own their names, so both cookies are held; the X server is off.
    EXPECT_EQ(power.mechanisms(*display), (Strings{"screensaver", "gnome-session"}));
    EXPECT_EQ(power.mechanisms(*system), Strings{"powermanagement"});
    EXPECT_TRUE(power.release(*display));
    EXPECT_TRUE(power.release(*system));
    // Each fake service hands out cookie 100, and the release must send that same cookie back;
    // GNOME's Inhibit also carries window id 0 and flag 8.
    EXPECT_EQ(screenSaver.calls(), (Strings{std::string("Inhibit Kelo ") + reason, "UnInhibit 100"}));
    EXPECT_EQ(gnome.calls(), (Strings{std::string("Inhibit Kelo 0 ") + reason + " 8", "Uninhibit 100"}));
    EXPECT_EQ(powerManagement.calls(), (Strings{std::string("Inhibit Kelo ") + reason, "UnInhibit 100"}));
}

TEST_F(DesktopPowerAssertionsTest, BadOrMissingServicesRefuseWithinTheBound) {
    struct Case {
        const char* name;
        std::optional<testing::InhibitorService::Answer> answer;  // none: nobody owns the name
    };
    // Three ways to refuse: nobody owns the name, the service never answers until the bound
    // expires, or it answers with the wrong type; GNOME's name has no owner in any case, so
    // nothing else can grant.
    for (const Case& c : {Case{"nobody", std::nullopt}, Case{"hangs", testing::InhibitorService::Answer::never},
                          Case{"wrong type", testing::InhibitorService::Answer::wrongType}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testing::InhibitorService> service;
        if (c.answer) {
            service = std::make_unique<testing::InhibitorService>(session_, "org.freedesktop.ScreenSaver",
                                                                  "/org/freedesktop/ScreenSaver", *c.answer);
            ASSERT_TRUE(service->ok());
        }
        // The system bus is given, but the display kind never asks logind.
        DesktopPowerAssertions power({sessionBus_, systemBus_, false});
        // A hanging locker is given up on after the provider's bound (bench_caffeine measures it).
        EXPECT_FALSE(power.createAssertion(PowerAssertionKind::preventDisplaySleep, reason));
        if (service) {
            // The service gets exactly the one Inhibit call; with nothing granted there is nothing
            // to release.
            EXPECT_EQ(service->calls().size(), 1u);
        }
    }
}

TEST_F(DesktopPowerAssertionsTest, WithNoBusesAndNoDisplayEverythingRefuses) {
    // No buses and no X: every mechanism of both kinds is unavailable.
    DesktopPowerAssertions power({nullptr, nullptr, false});
    EXPECT_FALSE(power.createAssertion(PowerAssertionKind::preventDisplaySleep, reason));
    EXPECT_FALSE(power.createAssertion(PowerAssertionKind::preventSystemSleep, reason));
}

// The server's screen saver as `xset q` would tell it.
std::uint8_t screenSaverState(xcb_connection_t* c) {
    // Uses the root of the first screen; a failed query gives 0xff, which the test compares only
    // against STATE_ON.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto* info = xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr);
    const std::uint8_t state = info ? info->state : 0xff;
    std::free(info);
    return state;
}

TEST_F(DesktopPowerAssertionsTest, TheXServerDoesNotBlankWhileHeld) {
    KELO_REQUIRE_X11();
    xcb_connection_t* probe = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(probe));
    // "xset s 1": blank after one idle second.
    xcb_set_screen_saver(probe, 1, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_DEFAULT);
    xcb_flush(probe);

    DesktopPowerAssertions power({nullptr, nullptr, true});
    const auto id = power.createAssertion(PowerAssertionKind::preventDisplaySleep, reason);
    ASSERT_TRUE(id);
    EXPECT_EQ(power.mechanisms(*id), Strings{"xserver"});
    // Idles 2.5 seconds, well past the one-second timeout, while the assertion holds the server's
    // timer.
    testing::processEventsFor(2500);
    EXPECT_NE(screenSaverState(probe), XCB_SCREENSAVER_STATE_ON);

    EXPECT_TRUE(power.release(*id));
    // Once resumed the server blanks after its one idle second; up to 10 seconds are allowed for
    // that.
    EXPECT_TRUE(
        testing::processEventsUntil([&] { return screenSaverState(probe) == XCB_SCREENSAVER_STATE_ON; }, 10000));
    // Turns blanking off again and resets the saver, so later tests start with the screen
    // unblanked.
    xcb_set_screen_saver(probe, 0, 0, XCB_BLANKING_PREFERRED, XCB_EXPOSURES_DEFAULT);
    xcb_force_screen_saver(probe, XCB_SCREEN_SAVER_RESET);
    xcb_flush(probe);
    xcb_disconnect(probe);
}

}  // namespace
}  // namespace kelo
