// The real `kelo` and the desktop's notification service: a normal start
// leaves it alone.
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/NotificationServer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

namespace kelo {
namespace {

TEST(KeloNotificationsProcessTest, ANormalStartSendsNothingToTheNotificationService) {
    KELO_REQUIRE_X11();
    if (QStandardPaths::findExecutable("dbus-monitor").isEmpty()) GTEST_SKIP() << "dbus-monitor is not installed";
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    // The returning user's defaults go into the private session before anything starts; an empty
    // result means they could not be written, and the test stops there.
    ASSERT_FALSE(testing::writeReturningUserDefaults(session).isEmpty());
    testing::PrivateBus bus;
    if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    // The service's name is held on the private bus, so any call Kelo made to it would be answered
    // and counted here, not lost.
    testing::NotificationServer server(bus);
    ASSERT_TRUE(server.ok());

    // Everything sent to the service's name, or asking about it.
    QProcess monitor;
    monitor.setProcessEnvironment(bus.environment());
    // Two match rules: one catches messages addressed to the name, the other catches bus traffic
    // whose first argument is the name, such as a name-owner query or change.
    monitor.start("dbus-monitor", {"--address", bus.address(), "destination='org.freedesktop.Notifications'",
                                   "arg0='org.freedesktop.Notifications'"});
    ASSERT_TRUE(monitor.waitForStarted());
    QByteArray monitored;
    const auto read = [&] {
        monitor.waitForReadyRead(20);
        monitored += monitor.readAllStandardOutput();
    };
    // The monitor's own NameAcquired/NameLost line shows it is attached. Clearing afterwards
    // leaves only what comes after Kelo starts.
    testing::processEventsUntil([&] {
        read();
        return monitored.contains("NameLost") || monitored.contains("NameAcquired");
    });
    monitored.clear();

    QProcessEnvironment env = testing::programEnvironment(session);
    // Kelo is pointed at the private bus, where the monitor and the server are.
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.start(KELO_BINARY, {});
    QByteArray output;
    ASSERT_TRUE(testing::waitForOutput(kelo, output, "Kelo iniciado; Linux", 30000)) << output.toStdString();
    // Kelo gets 1.5 s after its start line to send anything, before it is stopped.
    testing::processEventsFor(1500);
    testing::stopProgram(kelo);

    // A short wait lets the monitor print what it saw last before the final read.
    testing::processEventsFor(300);
    read();
    EXPECT_EQ(monitored.indexOf("org.freedesktop.Notifications"), -1) << monitored.toStdString();

    // The monitor does see what is sent there.
    QDBusConnection probe = bus.connect("probe");
    // A direct call from a probe checks that the monitor reports traffic to the service. An empty
    // capture above then means Kelo sent nothing.
    probe.call(QDBusMessage::createMethodCall("org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                              "org.freedesktop.Notifications", "GetCapabilities"));
    EXPECT_TRUE(testing::processEventsUntil([&] {
        read();
        return monitored.contains("GetCapabilities");
    }));
    bus.disconnect(probe);
    monitor.terminate();
    monitor.waitForFinished(3000);
    // The server counted only this one capability query, so Kelo made none.
    EXPECT_EQ(server.capabilityCalls(), 1) << "only the probe's";
    EXPECT_TRUE(server.notifications().empty());
}

}  // namespace
}  // namespace kelo
