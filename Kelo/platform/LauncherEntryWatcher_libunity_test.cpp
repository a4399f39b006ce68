#include "Kelo/platform/LauncherEntryWatcher.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <future>
#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>

namespace kelo {
namespace {

using testing::processEventsUntil;

// Counts every Update on the bus, from its own connection.
class UpdateCounter : public QObject {
    Q_OBJECT
public:
    explicit UpdateCounter(QDBusConnection connection) : connection_(connection) {
        connection_.connect(QString(), QString(), LauncherEntryWatcher::entryInterface, "Update", this,
                            SLOT(seen(QDBusMessage)));
    }
    int count = 0;

public slots:
    void seen(const QDBusMessage&) { ++count; }

private:
    QDBusConnection connection_;
};

// libunity itself, through the Debian packages, on the test's bus: a counter
// is published only while someone owns com.canonical.Unity.
class LibunityCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        QProcess check;
        check.start("/usr/bin/python3", {"-c", "import gi; gi.require_version('Unity', '7.0')"});
        if (!check.waitForFinished(10000) || check.exitCode() != 0) {
            GTEST_SKIP() << "python3-gi with gir1.2-unity-7.0 is not installed";
        }
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
    }

    // Sets the count through libunity; answers whether `seen` held while the
    // script ran (its counters go with it when it ends).
    bool publish(int count, const std::function<bool()>& seen) {
        QProcess script;
        script.setProcessEnvironment(bus_.environment());
        script.start("/usr/bin/python3",
                     {KELO_UNITY_COUNTER_SCRIPT, "kelo-check.desktop", QString::number(count), "1.5"});
        if (!script.waitForStarted(5000)) return false;
        bool held = false;
        processEventsUntil([&] { return (held = held || seen()) || script.state() == QProcess::NotRunning; }, 15000);
        script.waitForFinished(15000);
        return held;
    }

    LauncherEntryReading readOnce(LauncherEntryWatcher& watcher) {
        auto future = std::async(std::launch::async, [&watcher] { return watcher.read(); });
        processEventsUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           20000);
        return future.get();
    }

    testing::PrivateBus bus_;
    DiagnosticsLog log_{100, 10};
};

TEST_F(LibunityCounterTest, PublishesOnlyWhileTheLauncherNameHasAnOwner) {
    UpdateCounter listener(bus_.connect("listener"));

    // Nobody owns the name: nothing is published.
    EXPECT_FALSE(publish(3, [&listener] { return listener.count > 0; }));

    // The watcher owns it: the counter arrives.
    auto session = std::make_shared<SessionBus>(bus_.connect("watcher"));
    {
        LauncherEntryWatcher watcher(session, log_);
        watcher.setActive(true);
        EXPECT_EQ(readOnce(watcher).subscribeError, 0);
        EXPECT_TRUE(publish(4, [&watcher] {
            const auto entries = watcher.entries();
            return !entries.empty() && entries.back().appURI == "application://kelo-check.desktop" &&
                   entries.back().countText == "4" && entries.back().countVisible;
        }));
        watcher.setActive(false);
    }

    // Another connection owns it: published too, and the watcher hears it.
    QDBusConnection launcher = bus_.connect("launcher");
    ASSERT_TRUE(launcher.registerService(LauncherEntryWatcher::launcherName));
    LauncherEntryWatcher watcher(session, log_);
    watcher.setActive(true);
    readOnce(watcher);
    EXPECT_TRUE(publish(5, [&watcher] {
        const auto entries = watcher.entries();
        return !entries.empty() && entries.back().countText == "5";
    }));
    EXPECT_EQ(launcher.interface()->serviceOwner(LauncherEntryWatcher::launcherName).value(), launcher.baseService());
}

}  // namespace
}  // namespace kelo

#include "LauncherEntryWatcher_libunity_test.moc"
