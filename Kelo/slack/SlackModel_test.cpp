#include "Kelo/slack/SlackModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/slack/SlackModule.hpp"

#include <atomic>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <QSignalSpy>
#include <thread>

namespace kelo {
namespace {

// What the fake inspection answers; `hold` keeps the worker inside it.
struct FakeBus {
    std::mutex mutex;
    std::condition_variable wake;
    bool hold = false;
    AXProbeResult probe = AXProbeResult::success();
    bool running = true;
    std::vector<DockItemInfo> items;
    std::atomic<int> inspections = 0;

    SlackInspection inspect(bool slackRunning) {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return !hold; });
        ++inspections;
        SlackInspection out;
        out.probe = probe;
        out.result.facts.trusted = true;
        out.result.facts.slackRunning = slackRunning;
        out.result.items = items;
        out.result.facts.itemCount = static_cast<int>(items.size());
        return out;
    }
    void release() {
        {
            std::lock_guard lock(mutex);
            hold = false;
        }
        wake.notify_all();
    }
};

class SlackModelTest : public ::testing::Test {
protected:
    SlackModelEnvironment environment() {
        SlackModelEnvironment env(main_, scheduler_, log_);
        env.trusted = [this] { return trusted_.load(); };
        env.setListening = [this](bool on) { listening_.push_back(on); };
        env.isSlackRunning = [this] { return bus_.running; };
        env.inspect = [this](bool running) { return bus_.inspect(running); };
        env.context = [] {
            return SlackAXReportContext{"/opt/kelo/kelo", "app.kelo.Kelo", AppLocation::other, {}, {}};
        };
        env.copyToClipboard = [this](const std::string& text) { copied_ = text; };
        env.timeZoneID = "UTC";
        return env;
    }

    // Waits for the worker's answer and delivers it on this (main) thread.
    void settle() {
        for (int i = 0; i < 2000 && main_.pendingCount() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        main_.runPending();
    }

    void slackShows(std::optional<std::string> label) {
        bus_.items = {DockItemInfo{"Slack", "slack", label, label ? 0 : -25212}};
    }

    int logged() const { return static_cast<int>(log_.lines().size()); }

    ManualMainExecutor main_;
    ManualScheduler scheduler_;
    DiagnosticsLog log_{200, 30};
    FakeBus bus_;
    std::atomic<bool> trusted_ = true;
    std::vector<bool> listening_;
    std::string copied_;
    std::unique_ptr<SlackModel> model_ = std::make_unique<SlackModel>(environment());
};

TEST_F(SlackModelTest, ARefreshPublishesTheBadgeAndLogsOnlyChanges) {
    slackShows("7");
    QSignalSpy state(model_.get(), &SlackModel::stateChanged);
    QSignalSpy verdict(model_.get(), &SlackModel::verdictChanged);
    model_->refresh(false);
    EXPECT_TRUE(model_->busy());
    settle();
    EXPECT_FALSE(model_->busy());
    EXPECT_EQ(model_->state(), SlackBadgeState::count(7, false));
    EXPECT_EQ(model_->verdict(), AccessibilityVerdict::working);
    EXPECT_FALSE(model_->attempted());
    ASSERT_TRUE(model_->lastCheck());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(verdict.count(), 1);
    ASSERT_EQ(logged(), 1);
    EXPECT_NE(log_.lines()[0].find("count(7, capped: false) (contadores: 1); barramento de sessão=sim"),
              std::string::npos);

    // The same again: nothing is assigned or written.
    model_->refresh(false);
    settle();
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(verdict.count(), 1);
    EXPECT_EQ(logged(), 1);

    slackShows("\u2022");
    model_->refresh(false);
    settle();
    EXPECT_EQ(model_->state(), SlackBadgeState::dot("\u2022"));
    EXPECT_EQ(state.count(), 2);
    EXPECT_EQ(logged(), 2);
}

TEST_F(SlackModelTest, AnOverlappingRefreshIsDroppedButCountsAsAnAttempt) {
    slackShows("1");
    bus_.hold = true;
    model_->refresh(false);
    model_->refresh(true);
    model_->refresh(false);
    EXPECT_TRUE(model_->attempted());
    bus_.release();
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    main_.runPending();
    EXPECT_EQ(bus_.inspections.load(), 1);
    model_->refresh(false);
    settle();
    EXPECT_EQ(bus_.inspections.load(), 2);
}

TEST_F(SlackModelTest, TheVerdictDecidesBeforeTheBadge) {
    slackShows("5");
    const struct {
        bool trusted;
        AXProbeResult probe;
        bool running;
        AccessibilityVerdict verdict;
        SlackBadgeState state;
    } cases[] = {
        {true, AXProbeResult::apiDisabled(), true, AccessibilityVerdict::staleGrant,
         SlackBadgeState::needsAccessibility()},
        {false, AXProbeResult::noTarget(), true, AccessibilityVerdict::notGranted,
         SlackBadgeState::needsAccessibility()},
        {true, AXProbeResult::other(-25204), true, AccessibilityVerdict::workingUnverified,
         SlackBadgeState::count(5, false)},
        {true, AXProbeResult::success(), false, AccessibilityVerdict::working, SlackBadgeState::slackNotRunning()},
    };
    for (const auto& c : cases) {
        trusted_ = c.trusted;
        bus_.probe = c.probe;
        bus_.running = c.running;
        model_->refresh(false);
        settle();
        EXPECT_EQ(model_->verdict(), c.verdict) << c.probe.logText();
        EXPECT_EQ(model_->state(), c.state) << c.probe.logText();
    }
}

TEST_F(SlackModelTest, TheReportBeforeAndAfterTheFirstCheck) {
    EXPECT_EQ(model_->stepByStepLines(), std::vector<std::string>{"(ainda não verificado)"});
    EXPECT_TRUE(model_->summaryLines().empty());
    model_->copyStepByStep();
    EXPECT_EQ(copied_.rfind("Kelo \u2014 diagnóstico do Slack/Acessibilidade\n\nbarramento de sessão=", 0), 0u);
    EXPECT_EQ(copied_.substr(copied_.size() - 23), "(ainda não verificado)");

    slackShows("2");
    model_->refresh(false);
    settle();
    EXPECT_GT(model_->stepByStepLines().size(), 6u);
    EXPECT_FALSE(model_->summaryLines().empty());
    model_->copyStepByStep();
    EXPECT_NE(copied_.find("6. "), std::string::npos);
    EXPECT_NE(copied_.back(), '\n');
}

TEST_F(SlackModelTest, RequestingAccessChecksAgainNow) {
    model_->requestAccessibility();
    EXPECT_TRUE(model_->attempted());
    EXPECT_TRUE(model_->busy());
    settle();
    EXPECT_NE(log_.lines()[0].find("nova verificação do barramento de sessão pedida"), std::string::npos);
}

TEST_F(SlackModelTest, TheModuleStartsOnePollAndStopsIt) {
    SlackModule module(*model_);
    EXPECT_EQ(module.descriptor(),
              (ModuleDescriptor{"slack", "Slack", "bubble.left.and.bubble.right", {}, false, CardSize::medium}));
    // Before any check.
    const std::string before = module.diagnosticSummary();
    EXPECT_EQ(before, "desligado; estado: noBadge; " + model_->accessibilityDiagnosticText() +
                          "\n      (ainda não verificado)");

    module.setActive(true);
    module.setActive(true);
    EXPECT_EQ(listening_, std::vector<bool>{true});
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
    settle();
    EXPECT_EQ(bus_.inspections.load(), 1);
    EXPECT_EQ(module.diagnosticSummary().rfind("lendo os contadores a cada 3 s; estado: ", 0), 0u);

    scheduler_.advance(3.0);
    settle();
    EXPECT_EQ(bus_.inspections.load(), 2);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);

    module.setActive(false);
    EXPECT_EQ(listening_, (std::vector<bool>{true, false}));
    scheduler_.advance(10.0);
    EXPECT_EQ(main_.pendingCount(), 0u);
    EXPECT_EQ(bus_.inspections.load(), 2);
    EXPECT_EQ(module.diagnosticSummary().rfind("desligado; ", 0), 0u);

    module.setActive(true);
    settle();
    EXPECT_EQ(bus_.inspections.load(), 3);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);
}

TEST_F(SlackModelTest, AModelGoneBeforeItsAnswerIgnoresIt) {
    bus_.hold = true;
    model_->refresh(false);
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        bus_.release();
    });
    model_.reset();  // waits for the worker
    releaser.join();
    EXPECT_EQ(main_.runPending(), 1);
}

}  // namespace
}  // namespace kelo
