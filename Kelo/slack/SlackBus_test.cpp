#include "Kelo/slack/SlackModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/CounterEmitter.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::processEventsUntil;

using Emitter = testing::CounterEmitter;

// The model over the real watcher on a private bus, with Slack's program
// stood for by the test's emitter (its executable is named "slack").
class SlackBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus_.isRunning()) GTEST_SKIP() << bus_.problem().toStdString();
        watcher_ = std::make_unique<LauncherEntryWatcher>(std::make_shared<SessionBus>(bus_.connect("kelo")), log_);
        SlackModelEnvironment env(QtMainExecutor::shared(), scheduler_, log_);
        LauncherEntryWatcher* watcher = watcher_.get();
        env.trusted = [watcher] { return watcher->isConnected(); };
        env.setListening = [watcher](bool on) { watcher->setActive(on); };
        env.isSlackRunning = [] { return SlackModel::isSlackRunning(); };
        env.inspect = [watcher](bool running) {
            const LauncherEntryReading reading = watcher->read();
            return SlackInspection{SlackAXInspector::probe(reading),
                                   SlackAXInspector::inspect(reading, running, [](const std::string&) {
                                       return std::optional<std::string>();
                                   })};
        };
        env.context = [] {
            return SlackAXReportContext{"/opt/kelo/kelo", "app.kelo.Kelo", AppLocation::other, {}, {}};
        };
        model_ = std::make_unique<SlackModel>(std::move(env));
        model_->start();
        settle();
    }
    void TearDown() override {
        model_.reset();
        watcher_.reset();
    }

    // The next poll, and its answer on this thread.
    SlackBadgeState nextRefresh() {
        processEventsUntil([] { return false; }, 50);
        scheduler_.advance(SlackModel::pollSeconds);
        settle();
        return model_->state();
    }
    void settle() {
        processEventsUntil([this] { return !model_->busy(); }, 20000);
    }

    testing::PrivateBus bus_;
    DiagnosticsLog log_{200, 30};
    ManualScheduler scheduler_;
    std::unique_ptr<LauncherEntryWatcher> watcher_;
    std::unique_ptr<SlackModel> model_;
};

TEST_F(SlackBusTest, SlacksCounterReachesTheTab) {
    Emitter slack(bus_, KELO_COUNTER_EMITTER);
    // Slack runs, nothing published yet: said so.
    EXPECT_EQ(nextRefresh(), SlackBadgeState::dockUnreadable());

    ASSERT_TRUE(slack.send("application://slack.desktop count=x:7 count-visible=b:true urgent=b:false"));
    EXPECT_EQ(nextRefresh(), SlackBadgeState::count(7, false));
    EXPECT_EQ(model_->verdict(), AccessibilityVerdict::working);

    ASSERT_TRUE(slack.send("application://slack.desktop count-visible=b:false"));
    EXPECT_EQ(nextRefresh(), SlackBadgeState::noBadge());

    ASSERT_TRUE(slack.send("application://slack.desktop urgent=b:true"));
    EXPECT_EQ(nextRefresh(), SlackBadgeState::dot("\u2022"));

    ASSERT_TRUE(slack.send("application://slack.desktop count=x:-2 count-visible=b:true"));
    EXPECT_EQ(nextRefresh(), SlackBadgeState::unknownMark("-2"));
}

TEST_F(SlackBusTest, ACounterFromAnotherProgramIsIgnored) {
    QTemporaryDir folder;
    const QString impostor = folder.filePath("impostor");
    fs::copy_file(KELO_COUNTER_EMITTER, impostor.toStdString());
    // Slack runs (and publishes another program's counter), the impostor speaks for it.
    Emitter slack(bus_, KELO_COUNTER_EMITTER);
    Emitter other(bus_, impostor);
    ASSERT_TRUE(slack.send("application://org.telegram.desktop.desktop count=x:1 count-visible=b:true"));
    ASSERT_TRUE(other.send("application://slack.desktop count=x:7 count-visible=b:true"));
    EXPECT_EQ(nextRefresh(), SlackBadgeState::slackNotInDock());
    EXPECT_EQ(nextRefresh(), SlackBadgeState::slackNotInDock());
}

TEST_F(SlackBusTest, ACounterWhosePublisherLeftIsNotPublished) {
    Emitter stays(bus_, KELO_COUNTER_EMITTER);
    ASSERT_TRUE(stays.send("application://org.telegram.desktop.desktop count=x:1 count-visible=b:true"));
    {
        Emitter slack(bus_, KELO_COUNTER_EMITTER);
        ASSERT_TRUE(slack.send("application://slack.desktop count=x:7 count-visible=b:true"));
        EXPECT_EQ(nextRefresh(), SlackBadgeState::count(7, false));
    }
    processEventsUntil([this] { return watcher_->entries().size() == 1; });
    EXPECT_EQ(nextRefresh(), SlackBadgeState::slackNotInDock());
}

}  // namespace
}  // namespace kelo
