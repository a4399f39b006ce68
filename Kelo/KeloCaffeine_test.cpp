// Keep-awake end to end in this process: `heldBackModules` off and on, with
// the session and system buses standing in privately (a ScreenSaver service
// and python3-dbusmock's logind) and the real key grabs on the test X server.
#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/InhibitorServices.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <QProcess>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace kelo {
namespace {

using Strings = std::vector<std::string>;

// Another client's try at Ctrl+Alt+Super+C: true when the grab was taken
// (and it is given back at once).
bool anotherClientCanGrabCaffeineChord() {
    // A null display name connects to the display in DISPLAY; a failed connection returns false,
    // which reads the same as a chord held by another client.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    // Takes the first keycode mapped to the keysym; when none is mapped the list is null, the code
    // stays 0 and the chord counts as not taken.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 0x63);  // XK_c
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Control, Mod1 and Mod4 are the modifiers the X server reports for Ctrl, Alt and Super in the
    // chord.
    const std::uint16_t mods = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
    // The checked request makes the X server's answer synchronous: when another client already
    // holds this key and modifier set on the root, the grab fails with an error.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_grab_key_checked(c, 1, root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    const bool taken = code != 0 && !error;
    std::free(error);
    // Releases the grab at once so the probe never keeps the chord past this call; the flush sends
    // the release before disconnecting.
    if (taken) xcb_ungrab_key(c, code, root, mods);
    xcb_flush(c);
    xcb_key_symbols_free(symbols);
    xcb_disconnect(c);
    return taken;
}

// Substring search over the lines held by this process's shared log, so it only sees what an
// in-process run logged.
bool logged(const std::string& line) {
    const auto lines = KeloLog::shared().lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(line) != l.npos; });
}

// Output of `process` read while this process keeps serving its events, until `wanted` shows.
bool waitForOutput(QProcess& process, QByteArray& output, const QByteArray& wanted, int ms = 30000) {
    // Same as the shared helper, with a default wait of 30 s.
    return testing::waitForOutput(process, output, wanted, ms);
}

// Runs the real program twice: without the switch it must take no key grab and make no inhibitor
// calls; with it, the chord must toggle both inhibitors and a kill must still release logind's
// hold.
TEST(KeloCaffeineProcessTest, TheRealProgramUnderTheSwitchHoldsAndGivesBackBothInhibitors) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    testing::PrivateBus sessionBus, systemBus;
    if (!sessionBus.isRunning() || !systemBus.isRunning()) GTEST_SKIP() << "no private D-Bus";
    // The mocked logind listens on the private system bus; the screen-saver service below records
    // every call made on the private session bus.
    testing::MockLogind logind(systemBus);
    if (!logind.isRunning()) GTEST_SKIP() << "python3-dbusmock's logind did not start";
    testing::InhibitorService screenSaver(sessionBus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver");
    ASSERT_TRUE(screenSaver.ok());
    {
        // The scope closes the defaults object before any program is started.
        JSONFileDefaults defaults(session.config() / "Kelo" / "defaults.json", nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.cafeina", true);
    }
    QProcessEnvironment env = session.childEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus.address());
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address());
    env.insert("KELO_SYSTEM_LOG", "stderr");
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Every proxy variable points at a local port, so the child's outbound HTTP goes nowhere
    // outside the machine.
    for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"})
        env.insert(proxy, "http://127.0.0.1:9");

    // A normal start grabs nothing and asks no inhibitor.
    {
        QProcess kelo;
        kelo.setProcessEnvironment(env);
        kelo.start(KELO_BINARY, {});
        QByteArray output;
        ASSERT_TRUE(waitForOutput(kelo, output, "Kelo iniciado; Linux")) << output.toStdString();
        testing::processEventsFor(500);
        // True here means nobody holds the chord, so this run took no grab.
        EXPECT_TRUE(anotherClientCanGrabCaffeineChord());
        ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
        testing::processEventsFor(300);
        // The chord pressed under a normal start must produce no call on either inhibitor mock.
        EXPECT_TRUE(screenSaver.calls().empty());
        EXPECT_TRUE(logind.inhibitors().empty());
        ::kill(static_cast<pid_t>(kelo.processId()), SIGTERM);
        ASSERT_TRUE(testing::finishServing(kelo, 30000));
    }

    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.start(KELO_BINARY, {"--held-back-modules"});
    QByteArray output;
    ASSERT_TRUE(waitForOutput(kelo, output, "Kelo iniciado; Linux")) << output.toStdString();
    // The probe grabs the chord for a moment: probing while Kelo is still
    // grabbing could take it from under Kelo. Let the launch settle first.
    testing::processEventsFor(2000);
    // Polls until the probe can no longer take the chord, which shows the program now holds it;
    // stderr is added to the failure message.
    ASSERT_TRUE(testing::processEventsUntil([] { return !anotherClientCanGrabCaffeineChord(); }, 30000))
        << (output + kelo.readAllStandardError()).toStdString();
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
    // Waits for the log line that confirms caffeine is on.
    ASSERT_TRUE(waitForOutput(kelo, output, "ligada (modo displayAndSystem, 1 hora)")) << output.toStdString();
    // Exactly one entry on each side: one held logind inhibitor and one screen-saver call since
    // these mocks started.
    EXPECT_EQ(logind.inhibitors(), Strings{"idle/block/Kelo/Kelo: Cafeína ligada pelo usuário"});
    EXPECT_EQ(screenSaver.calls(), Strings{"Inhibit Kelo Kelo: Cafeína ligada pelo usuário"});
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().empty(); }, 30000));
    // The second press turns caffeine off: logind's list empties and the screen saver gets a
    // second call.
    EXPECT_TRUE(testing::processEventsUntil([&] { return screenSaver.calls().size() == 2; }, 30000));

    // Killed while holding: logind lets go with the process's descriptor.
    ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
    // Turns caffeine on again and waits until logind holds one inhibitor before the kill.
    ASSERT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().size() == 1; }, 30000));
    ::kill(static_cast<pid_t>(kelo.processId()), SIGKILL);
    testing::finishServing(kelo, 10000);
    EXPECT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().empty(); }, 30000));
}

// After the real program: an in-process run here leaves the chord taken for a
// later `kelo` on the same display (seen, not yet understood).
TEST(KeloCaffeineTest, OnlyTheSwitchMakesGrabsAndAsksTheInhibitors) {
    KELO_REQUIRE_X11();
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    // Makes this process use the private session's folders, so AppPaths::userFolders below
    // resolves inside them.
    session.enter();
    testing::PrivateBus sessionBus, systemBus;
    if (!sessionBus.isRunning() || !systemBus.isRunning()) GTEST_SKIP() << "no private D-Bus";
    testing::MockLogind logind(systemBus);
    if (!logind.isRunning()) GTEST_SKIP() << "python3-dbusmock's logind did not start";
    testing::InhibitorService screenSaver(sessionBus, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver");
    ASSERT_TRUE(screenSaver.ok());
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults defaults(folders.defaultsFile(), nullptr);
        defaults.set("kelo.shell.onboardingDone", true);
        defaults.set("kelo.module.enabled.cafeina", true);
    }

    // The off run goes first; both runs share the buses and mocks, so the off run is checked
    // against a baseline call count.
    for (const bool heldBack : {false, true}) {
        SCOPED_TRACE(heldBack ? "with the switch" : "without the switch");
        const std::size_t screenSaverCallsBefore = screenSaver.calls().size();
        // Each run opens its own named connection on each bus, so the two runs never share a
        // connection.
        KeloApplicationInputs inputs{folders,
                                     std::make_shared<SessionBus>(sessionBus.connect(heldBack ? "on" : "off"),
                                                                  sessionBus.address().toStdString()),
                                     nullptr};
        inputs.systemBus = std::make_shared<SessionBus>(systemBus.connect(heldBack ? "system-on" : "system-off"));
        inputs.heldBackModules = heldBack;
        // Held by a unique pointer so it can be destroyed at the end of each pass; launchSoon
        // defers the launch to the event loop, hence the wait for the coordinator.
        auto app = std::make_unique<KeloApplication>(std::move(inputs));
        app->launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));

        // The module, the caffeine object and the key grab must each exist only when the switch is
        // on.
        EXPECT_EQ(app->delegate().registry().module("cafeina") != nullptr, heldBack);
        EXPECT_EQ(app->caffeine() != nullptr, heldBack);
        EXPECT_EQ(anotherClientCanGrabCaffeineChord(), !heldBack);

        if (heldBack) {
            ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
            ASSERT_TRUE(testing::processEventsUntil([&] { return app->caffeine()->isOn(); }));
            // Possible here because the application runs in this process and logs to the shared
            // log.
            EXPECT_TRUE(logged("[cafeina] ligada (modo displayAndSystem, 1 hora)"));
            // The off pass made no calls, so the whole lists must equal these single entries.
            EXPECT_EQ(logind.inhibitors(), Strings{"idle/block/Kelo/Kelo: Cafeína ligada pelo usuário"});
            EXPECT_EQ(screenSaver.calls(), Strings{"Inhibit Kelo Kelo: Cafeína ligada pelo usuário"});
            // The status presenter must have shown something, and its tooltip and symbol must
            // reflect caffeine being on.
            ASSERT_TRUE(app->delegate().statusPresenter()->lastContent());
            EXPECT_EQ(app->delegate().statusPresenter()->lastContent()->tooltip, "Kelo · Cafeína ligada");
            EXPECT_EQ(app->delegate().statusPresenter()->lastContent()->symbolName, "cup.and.saucer.fill");

            ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
            ASSERT_TRUE(testing::processEventsUntil([&] { return !app->caffeine()->isOn(); }));
            EXPECT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().empty(); }, 30000));
            // The last screen-saver call must be an UnInhibit carrying the value the mock
            // recorded.
            EXPECT_EQ(screenSaver.calls().back(), "UnInhibit 100");
            EXPECT_EQ(app->delegate().statusPresenter()->lastContent()->tooltip, "Kelo");

            // Quitting with caffeine on gives everything back.
            ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
            ASSERT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().size() == 1; }, 30000));
            // Calls the terminate hook directly, as a quit would; it must release logind's hold
            // and send another UnInhibit with a different value than before.
            app->delegate().applicationWillTerminate();
            EXPECT_TRUE(testing::processEventsUntil([&] { return logind.inhibitors().empty(); }, 30000));
            EXPECT_EQ(screenSaver.calls().back(), "UnInhibit 101");
        } else {
            // The chord reaches nobody in Kelo, and no inhibitor is asked.
            ASSERT_TRUE(testing::xdotool({"key", "ctrl+alt+super+c"}));
            testing::processEventsFor(300);
            // No screen-saver call may be added beyond the count taken at the top of this pass.
            EXPECT_EQ(screenSaver.calls().size(), screenSaverCallsBefore);
            EXPECT_TRUE(logind.inhibitors().empty());
        }
        // Destroys the application before the next pass, so only one instance holds keys and bus
        // connections at a time.
        app.reset();
    }
}

}  // namespace
}  // namespace kelo
