/*
 * Checks DesktopEvents' wake path and its behaviour without a bus, using a private D-Bus daemon
 * and an unconnected connection. The wake test registers logind's well-known name on one client,
 * sends PrepareForSleep from it and from a second client without that name, and counts didWake
 * signals. The no-bus test builds two instances on an unconnected connection and counts the log
 * lines they leave in the shared KeloLog.
 */
#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <algorithm>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Counts the lines in the process-wide KeloLog that contain `text` anywhere, so the count covers
// every DesktopEvents built so far, not only this test's.
int logCount(const std::string& text) {
    const auto lines = KeloLog::shared().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

TEST(DesktopEventsTest, WakeComesFromLogindsPrepareForSleepEnd) {
    testing::PrivateBus bus;  // standing in for the system bus
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    QDBusConnection listener = bus.connect("listener");
    QDBusConnection logind = bus.connect("logind");
    ASSERT_TRUE(listener.isConnected());
    // The test expects signals from a client holding this well-known name to count, and the same
    // signal from a client without it (the impostor below) to be ignored.
    ASSERT_TRUE(logind.registerService("org.freedesktop.login1"));

    DesktopEvents events(listener);
    EXPECT_TRUE(events.watchesSleep());
    QSignalSpy wakes(&events, &DesktopEvents::didWake);

    const auto announce = [&](bool starting) {
        auto signal =
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
        signal << starting;
        ASSERT_TRUE(logind.send(signal));
    };
    // `true` announces going to sleep and `false` the return, so only the second should give a
    // wake.
    announce(true);  // going to sleep: not a wake
    announce(false);
    EXPECT_TRUE(testing::processEventsUntil([&] { return wakes.count() == 1; }));
    // Keeps processing events for up to 200 ms more; a wake from the `true` announcement arriving
    // late would make the count 2.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(wakes.count(), 1);

    // The same signal from a client that is not logind is ignored.
    QDBusConnection impostor = bus.connect("impostor");
    auto forged =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    forged << false;
    ASSERT_TRUE(impostor.send(forged));
    // The predicate is never true, so this always waits the full 300 ms for the forged signal to
    // be delivered or dropped.
    testing::processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(wakes.count(), 1);
}

TEST(DesktopEventsTest, WithoutASystemBusThereAreNoWakeEventsAndTheLogSaysSoOnce) {
    const std::string line = "sem barramento do sistema; a volta do repouso não será notada";
    // A connection made only by name, never connected, is not connected, so neither instance can
    // watch for sleep; the log check expects the warning once although two instances refused.
    DesktopEvents first{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    DesktopEvents second{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    EXPECT_FALSE(first.watchesSleep());
    EXPECT_FALSE(second.watchesSleep());
    EXPECT_EQ(logCount(line), 1);
    // Offscreen there is no X11 desktop to watch.
    EXPECT_FALSE(first.watchesDesktop());
}

}  // namespace
}  // namespace kelo
