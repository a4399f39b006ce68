#include "Kelo/platform/DesktopEvents.hpp"

#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <algorithm>
#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace kelo {
namespace {

int logCount(const std::string& text) {
    const auto lines = KeloLog::shared().lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

// A private bus daemon standing in for the system bus.
class PrivateBus {
public:
    PrivateBus() {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) return;
        daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!daemon_.waitForStarted(3000)) return;
        testing::processEventsUntil([this] { return daemon_.canReadLine(); });
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~PrivateBus() {
        daemon_.terminate();
        daemon_.waitForFinished(3000);
    }
    const QString& address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

TEST(DesktopEventsTest, WakeComesFromLogindsPrepareForSleepEnd) {
    PrivateBus bus;
    if (bus.address().isEmpty()) GTEST_SKIP() << "dbus-daemon não está disponível";
    QDBusConnection listener = QDBusConnection::connectToBus(bus.address(), "kelo-test-listener");
    QDBusConnection logind = QDBusConnection::connectToBus(bus.address(), "kelo-test-logind");
    ASSERT_TRUE(listener.isConnected());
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
    announce(true);  // going to sleep: not a wake
    announce(false);
    EXPECT_TRUE(testing::processEventsUntil([&] { return wakes.count() == 1; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(wakes.count(), 1);

    // The same signal from a client that is not logind is ignored.
    QDBusConnection impostor = QDBusConnection::connectToBus(bus.address(), "kelo-test-impostor");
    auto forged =
        QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep");
    forged << false;
    ASSERT_TRUE(impostor.send(forged));
    testing::processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(wakes.count(), 1);

    QDBusConnection::disconnectFromBus("kelo-test-impostor");
    QDBusConnection::disconnectFromBus("kelo-test-logind");
    QDBusConnection::disconnectFromBus("kelo-test-listener");
}

TEST(DesktopEventsTest, WithoutASystemBusThereAreNoWakeEventsAndTheLogSaysSoOnce) {
    const std::string line = "sem barramento do sistema; a volta do repouso não será notada";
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
