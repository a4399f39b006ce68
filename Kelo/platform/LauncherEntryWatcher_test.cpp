/*
 * Tests LauncherEntryWatcher on a private bus, with CounterEmitter helper programs that send
 * launcher-entry counter updates. They check that a counter is kept and merged while its sender
 * runs, that badly typed or malformed updates change nothing, and that only the program at
 * slack_'s path may set the slack.desktop counter. They also check that a flood keeps the newest
 * 64 entries, that the launcher name is taken only when free and then given back, and that a
 * reading ends even when the bus stops answering. Readings go through read(), which serves events
 * on this thread while another thread waits.
 */
#include "Kelo/platform/LauncherEntryWatcher.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/testing/CounterEmitter.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <csignal>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::processEventsUntil;

using Emitter = testing::CounterEmitter;

class LauncherEntryWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a private bus daemon, every test of this fixture is skipped rather than failed,
        // and the bus's own reason is reported.
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
        session_ = std::make_shared<SessionBus>(bus_.connect("watcher"));
        watcher_ = std::make_unique<LauncherEntryWatcher>(session_, log_);
    }

    // Off the main thread, as the model reads, while this thread serves the bus.
    LauncherEntryReading read() {
        // The watcher's read() runs on a worker thread while this thread pumps events until the
        // future is ready or 20000 has passed, so any work the read waits for on this thread can
        // still run.
        auto future = std::async(std::launch::async, [this] { return watcher_->read(); });
        processEventsUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                           20000);
        // If the pump gave up first, get() still blocks until the worker's read returns.
        return future.get();
    }

    // The pointer points into reading.entries, so it is valid only while that reading lives; it is
    // nullptr when no entry has that URI.
    const LauncherEntry* find(const LauncherEntryReading& reading, const std::string& uri) {
        for (const auto& entry : reading.entries) {
            if (entry.appURI == uri) return &entry;
        }
        return nullptr;
    }

    QString launcherOwner() {
        // A separate connection asks the bus daemon, so the answer is the bus's view and not the
        // watcher's.
        QDBusConnection probe = bus_.connect("probe");
        const auto reply = probe.interface()->serviceOwner(LauncherEntryWatcher::launcherName);
        // Empty both when nobody owns the name and when the query fails.
        return reply.isValid() ? reply.value() : QString();
    }

    int logged(const std::string& part) const {
        int count = 0;
        // Each line counts once, however often part appears in it.
        for (const auto& line : log_.lines()) count += line.find(part) != std::string::npos;
        return count;
    }

    testing::PrivateBus bus_;
    DiagnosticsLog log_{200, 30};
    std::shared_ptr<SessionBus> session_;
    std::unique_ptr<LauncherEntryWatcher> watcher_;
    const QString slack_ = QStringLiteral(KELO_COUNTER_EMITTER);
};

TEST_F(LauncherEntryWatcherTest, SlacksCounterIsKeptWhileItsProgramRuns) {
    watcher_->setActive(true);
    LauncherEntryReading reading = read();
    EXPECT_TRUE(reading.connected);
    EXPECT_TRUE(reading.busAnswered);
    EXPECT_EQ(reading.subscribeError, 0);
    EXPECT_TRUE(reading.entries.empty());
    // Once active, and with the name free, the watcher's own connection holds the launcher name.
    EXPECT_EQ(launcherOwner(), session_->connection().baseService());

    Emitter slack(bus_, slack_);
    ASSERT_TRUE(slack.started());
    // An update is a URI followed by property=type:value pairs, where the type letter is a D-Bus
    // signature (x for int64, b for boolean).
    ASSERT_TRUE(slack.send("application://slack.desktop count=x:7 count-visible=b:true urgent=b:false"));
    ASSERT_TRUE(processEventsUntil([this] { return !watcher_->entries().empty(); }));
    reading = read();
    const LauncherEntry* entry = find(reading, "application://slack.desktop");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->countText, "7");
    EXPECT_TRUE(entry->countVisible);
    EXPECT_FALSE(entry->urgent);
    EXPECT_EQ(entry->senderIsSlack, true);

    // Each update carries only what changed: the rest is kept.
    ASSERT_TRUE(slack.send("application://slack.desktop count-visible=b:false urgent=b:true"));
    ASSERT_TRUE(processEventsUntil([this] { return watcher_->entries().front().urgent; }));
    reading = read();
    ASSERT_NE(find(reading, "application://slack.desktop"), nullptr);
    EXPECT_EQ(find(reading, "application://slack.desktop")->countText, "7");
    EXPECT_FALSE(find(reading, "application://slack.desktop")->countVisible);

    slack.quit();
    // Quitting the sender removes its entries without any further update.
    EXPECT_TRUE(processEventsUntil([this] { return watcher_->entries().empty(); }));
    EXPECT_TRUE(read().entries.empty());
}

TEST_F(LauncherEntryWatcherTest, BadUpdatesChangeNothingTheyCannotSay) {
    watcher_->setActive(true);
    Emitter slack(bus_, slack_);
    ASSERT_TRUE(slack.started());
    struct Case {
        const char* line;
        std::optional<std::string> count;
    };
    // Each case is sent in order, and its count is what must hold after it. Cases that should
    // change nothing expect the previous count, so s:9 and d:9.5 leave 5. The values -3, both
    // int64 extremes, the uint64 maximum (t) and an int32 (i:12) replace it as exact decimal text.
    const Case cases[] = {
        {"application://slack.desktop count=x:5 count-visible=b:true", "5"},
        {"application://slack.desktop count=s:9", "5"},  // wrong type: the last count stays
        {"application://slack.desktop count=d:9.5", "5"},
        {"application://slack.desktop count=x:-3", "-3"},
        {"application://slack.desktop count=x:-9223372036854775808", "-9223372036854775808"},
        {"application://slack.desktop count=x:9223372036854775807", "9223372036854775807"},
        {"application://slack.desktop count=t:18446744073709551615", "18446744073709551615"},
        {"application://slack.desktop count=i:12", "12"},
        {"application://../slack.desktop count=x:1", "12"},  // not a desktop id: ignored
        {"slack.desktop count=x:2", "12"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(slack.send(c.line)) << c.line;
        // For cases that expect an unchanged count, the wait below succeeds at once, so this
        // single pass of events is all the time a wrongly accepted update gets before the check.
        QCoreApplication::processEvents();
        processEventsUntil([&] { return !watcher_->entries().empty() && watcher_->entries()[0].countText == c.count; },
                           1000);
        const auto entries = watcher_->entries();
        ASSERT_EQ(entries.size(), 1u) << c.line;
        EXPECT_EQ(entries[0].countText, c.count) << c.line;
    }
    // A wrongly typed flag leaves it too.
    ASSERT_TRUE(slack.send("application://slack.desktop count-visible=s:false"));
    // A fixed pause: the predicate never holds, so this always waits the full 200.
    processEventsUntil([] { return false; }, 200);
    EXPECT_TRUE(watcher_->entries()[0].countVisible);
}

TEST_F(LauncherEntryWatcherTest, AnotherProgramCannotSpeakForSlack) {
    QTemporaryDir folder;
    const QString impostor = folder.filePath("impostor");
    // The same binary at a different path must not be treated as the slack_ program.
    fs::copy_file(slack_.toStdString(), impostor.toStdString());
    watcher_->setActive(true);
    Emitter other(bus_, impostor);
    ASSERT_TRUE(other.started());
    ASSERT_TRUE(other.send("application://slack.desktop count=x:7 count-visible=b:true"));
    ASSERT_TRUE(other.send("application://org.telegram.desktop.desktop count=x:2 count-visible=b:true"));
    // entries() holds both updates (size 2), even though a reading leaves out the refused one.
    ASSERT_TRUE(processEventsUntil([this] { return watcher_->entries().size() == 2; }));
    // Read twice, so the refusal must hold on a repeated reading and not only on the first.
    for (int round = 0; round < 2; ++round) {
        const LauncherEntryReading reading = read();
        EXPECT_EQ(find(reading, "application://slack.desktop"), nullptr);
        ASSERT_NE(find(reading, "application://org.telegram.desktop.desktop"), nullptr);
        EXPECT_EQ(find(reading, "application://org.telegram.desktop.desktop")->senderIsSlack, false);
    }
    // The refused counter is logged exactly once across both readings.
    EXPECT_EQ(logged("contador ignorado: application://slack.desktop"), 1);
}

TEST_F(LauncherEntryWatcherTest, AFloodKeepsTheNewestCounters) {
    watcher_->setActive(true);
    Emitter slack(bus_, slack_);
    ASSERT_TRUE(slack.started());
    const int sent = 100;
    for (int i = 0; i < sent; ++i) {
        ASSERT_TRUE(slack.send("application://app" + std::to_string(i) + ".desktop count=x:1"));
    }
    ASSERT_TRUE(
        processEventsUntil([this] { return watcher_->entries().back().appURI == "application://app99.desktop"; }));
    const auto entries = watcher_->entries();
    // Capped at 64 and dropped oldest first: 100 - 64 = 36 are evicted, so app36 is the oldest
    // left and app99 sits at the back.
    ASSERT_EQ(entries.size(), 64u);
    EXPECT_EQ(entries.front().appURI, "application://app36.desktop");
}

TEST_F(LauncherEntryWatcherTest, TheLauncherNameIsTakenOnlyWhenFreeAndGivenBack) {
    watcher_->setActive(true);
    read();
    const QString mine = session_->connection().baseService();
    EXPECT_EQ(launcherOwner(), mine);
    watcher_->setActive(false);
    EXPECT_TRUE(processEventsUntil([this] { return launcherOwner().isEmpty(); }));
    // An inactive watcher reports no subscribe error at all, not even 0.
    EXPECT_FALSE(read().subscribeError.has_value());

    // A launcher that holds the name keeps it.
    QDBusConnection launcher = bus_.connect("launcher");
    ASSERT_TRUE(launcher.registerService(LauncherEntryWatcher::launcherName));
    watcher_->setActive(true);
    // With the name held by another connection, activation still subscribes without error but does
    // not take the name.
    EXPECT_EQ(read().subscribeError, 0);
    EXPECT_EQ(launcherOwner(), launcher.baseService());
    watcher_->setActive(false);
    // A fixed 100 pause gives deactivation time to act; the other holder must keep the name.
    processEventsUntil([] { return false; }, 100);
    EXPECT_EQ(launcherOwner(), launcher.baseService());
}

TEST_F(LauncherEntryWatcherTest, ABusThatStopsAnsweringEndsTheReadingInTime) {
    watcher_->setActive(true);
    EXPECT_EQ(read().subscribeError, 0);
    QDBusConnection probe = bus_.connect("pid");
    const auto pid = probe.interface()->servicePid("org.freedesktop.DBus");
    if (!pid.isValid() || pid.value() == 0) GTEST_SKIP() << "the bus does not tell its own process";
    ::kill(static_cast<pid_t>(pid.value()), SIGSTOP);
    const LauncherEntryReading reading = read();
    ::kill(static_cast<pid_t>(pid.value()), SIGCONT);
    EXPECT_TRUE(reading.connected);
    EXPECT_FALSE(reading.busAnswered);
    EXPECT_TRUE(reading.entries.empty());
}

TEST(LauncherEntryWatcherWithoutBusTest, ReadsAsNotConnected) {
    DiagnosticsLog log{10, 10};
    // With no session at all, activation and reading must cope with a null bus, and read() is
    // called on this thread because nothing needs serving.
    LauncherEntryWatcher watcher(nullptr, log);
    watcher.setActive(true);
    const LauncherEntryReading reading = watcher.read();
    EXPECT_FALSE(reading.connected);
    EXPECT_FALSE(reading.busAnswered);
    watcher.setActive(false);
}

}  // namespace
}  // namespace kelo
