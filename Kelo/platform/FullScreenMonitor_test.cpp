/*
 * Tests FullScreenMonitor with fake frontmost-application and window readers and a DesktopEvents
 * that, as the second test expects, reports no EWMH window manager, so the monitor polls. The
 * first test walks fullScreenKeys through one covered screen and every case that yields nothing.
 * The second counts onChange calls per event and over real time, before start, while running and
 * after stop.
 */
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeFullScreenWindows.hpp"

#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace kelo {
namespace {

// fullScreenKeys reads only the frame; visibleFrame is filled just to keep the screen whole.
KeloScreen screen(Rect frame) {
    KeloScreen s;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

struct Fixture {
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    std::shared_ptr<FakeFullScreenWindows> windows = std::make_shared<FakeFullScreenWindows>();
    FullScreenMonitor monitor{events, frontmost, windows};
    int changes = 0;
    Fixture() {
        // Every call of the monitor's callback is counted, so each test compares counts before and
        // after an event.
        monitor.onChange = [this] { ++changes; };
    }
};

TEST(FullScreenMonitorTest, KeysOfTheScreensTheFrontmostApplicationCovers) {
    Fixture f;
    // Main screen 1512x982; a second one above it.
    const std::vector<KeloScreen> screens{screen({0, 0, 1512, 982}), screen({0, 982, 1920, 1080})};
    const std::vector<std::string> keys{"main", "top"};
    f.windows->primaryHeight = 982;
    // In window-server coordinates, pid 77's window spans y from -1080 to 0; with a 982-high main
    // screen that is the y-up band from 982 to 2062, the frame of "top".
    f.windows->samples = {{77, 0, {0, -1080, 1920, 1080}}, {88, 0, {0, 0, 1512, 982}}};

    EXPECT_TRUE(f.monitor.fullScreenKeys(screens, keys).empty());  // nothing frontmost

    f.frontmost->current = RunningApplication{0x400001, 77, std::string("Other")};
    // Pid 88's window covers "main", but 88 is not frontmost, so only "top" comes back.
    EXPECT_EQ(f.monitor.fullScreenKeys(screens, keys), (std::set<std::string>{"top"}));

    // Kelo itself frontmost: nothing, and the window list is not even read.
    f.frontmost->current = RunningApplication{0x600001, f.frontmost->pid, std::string("Kelo")};
    f.windows->samples = {{f.frontmost->pid, 0, {0, 0, 1512, 982}}};
    // The fake counts its reads; an unchanged count shows the Kelo case returns before
    // windowSamples().
    const int reads = f.windows->reads;
    EXPECT_TRUE(f.monitor.fullScreenKeys(screens, keys).empty());
    EXPECT_EQ(f.windows->reads, reads);

    // A window without a process id cannot be tied to a frontmost application.
    f.frontmost->current = RunningApplication{0x400001, std::nullopt, std::string("Other")};
    EXPECT_TRUE(f.monitor.fullScreenKeys(screens, keys).empty());

    f.frontmost->current = RunningApplication{0x400001, 88, std::nullopt};
    f.windows->samples = {{88, 0, {0, 0, 1512, 982}}};
    // Without a main-screen height no coordinates can be flipped, so nothing is covered.
    f.windows->primaryHeight.reset();  // no screens
    EXPECT_TRUE(f.monitor.fullScreenKeys(screens, keys).empty());
}

TEST(FullScreenMonitorTest, AsksAtOnceOnWorkspaceSwitchLaterOnActivationAndOnItsTimer) {
    Fixture f;
    // Before start() no signal is connected, so nothing counts.
    emit f.events.workspaceChanged();
    EXPECT_EQ(f.changes, 0);  // not started

    f.monitor.start();
    f.monitor.start();  // idempotent: one observer each
    EXPECT_TRUE(f.monitor.isRunning());
    EXPECT_TRUE(f.monitor.isPolling()) << "no window manager tells it anything here";
    emit f.events.workspaceChanged();
    EXPECT_EQ(f.changes, 1);

    emit f.events.activeWindowChanged();
    EXPECT_EQ(f.changes, 1);
    // 400 ms is short of the 600 ms activation delay; the next 400 ms passes it.
    testing::processEventsFor(400);
    EXPECT_EQ(f.changes, 1);
    testing::processEventsFor(400);
    EXPECT_EQ(f.changes, 2);  // 0.6 s after the activation

    // About 1.7 s have passed since start(), beyond the 1.5 s interval; the check is "at least"
    // because timing may add polls.
    testing::processEventsFor(900);  // the 1.5 s poll
    EXPECT_GE(f.changes, 3);

    // The other moments a window manager tells of ask at once.
    const int beforeEvents = f.changes;
    emit f.events.windowListChanged();
    emit f.events.activeWindowStateChanged();
    // Each of these two events calls onChange once, with no delay.
    EXPECT_EQ(f.changes, beforeEvents + 2);

    f.monitor.stop();
    f.monitor.stop();
    EXPECT_FALSE(f.monitor.isRunning());
    const int before = f.changes;
    emit f.events.workspaceChanged();
    emit f.events.activeWindowChanged();
    // 1.7 s outlasts both the 600 ms delay and the 1.5 s interval, so an unchanged count shows the
    // connections and the timer are both gone.
    testing::processEventsFor(1700);
    EXPECT_EQ(f.changes, before);
}

}  // namespace
}  // namespace kelo
