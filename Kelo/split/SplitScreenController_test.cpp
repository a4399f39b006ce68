/*
 * Drives the split controller through fakes: a manual scheduler and main executor stand in for
 * timers and the main thread, a counting defaults store tracks the prompt key, and a fake pointer
 * watch delivers events. Each test sets fixture fields, then calls make(), which wires the trust
 * reader, probe, screens and clocks to those fields. Trust reads are counted so a test can prove
 * when the controller asks and when it goes by its cached answer. The window-access queue runs on
 * a real thread, so its answers are awaited with drainUntil, which pumps the posted main-thread
 * jobs.
 */
#include "Kelo/split/SplitScreenController.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"
#include "Kelo/split/testing/WatchedSplitController.hpp"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QTest>
#include <thread>

namespace kelo {
namespace {

using Kind = GlobalPointerMonitor::EventKind;

// Counts the writes of the prompt key.
class CountingDefaults final : public MemoryDefaults {
public:
    // Counting before storing lets a test tell a second write of the same value from none, which
    // boolValue alone cannot show; other keys pass through uncounted.
    void set(std::string_view key, DefaultsValue value) override {
        if (key == SplitScreenController::promptedAccessibilityKey) ++promptWrites;
        MemoryDefaults::set(key, std::move(value));
    }
    int promptWrites = 0;
};

// Frame and visible frame are the same rectangle, so the whole screen counts as usable.
KeloScreen screenAt(const char* name, Rect frame) {
    KeloScreen s;
    s.localizedName = name;
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

class SplitScreenControllerTest : public ::testing::Test {
protected:
    // The log is swapped in before any controller exists, so the constructor's init line is
    // captured too.
    SplitScreenControllerTest() { SystemLog::replaceShared(log_); }

    WatchedSplitController& make() {
        SplitScreenEnvironment env(scheduler_, main_, defaults_, events_);
        // Read at call time, so a test that replaces screens_ later changes what the controller
        // sees.
        env.usableScreens = [this] { return screens_; };
        // Atomic fields, because the queue's thread calls this reader too; each call bumps the
        // count, cached answers do not.
        env.isProcessTrusted = [this] {
            ++trustReads_;
            return trusted_.load();
        };
        env.accessibilityProbe = [this] { return probe_; };
        auto watch = std::make_unique<FakeGlobalPointerMonitor>();
        // Copied once here, so watchAvailable_ must be set before make(); watch_ keeps a raw
        // pointer after ownership moves into the environment and stays valid while the controller
        // lives.
        watch->available = watchAvailable_;
        watch_ = watch.get();
        env.pointerMonitor = std::move(watch);
        // The throttle's clock is the scheduler's, so advance() moves both the timers and the
        // half-second spacing of the event text.
        env.mediaClock = [this] { return scheduler_.now(); };
        env.clock = [this] { return wallClock_; };
        // A fixed locale and zone keep the event text at "às 14:03:12" on any machine.
        env.locale = "pt_BR";
        env.timeZoneID = "UTC";
        controller_ = std::make_unique<WatchedSplitController>(std::move(env));
        // Counting emissions shows each publication, not just the final text.
        QObject::connect(controller_.get(), &SplitScreenController::lastEventChanged, [this] { ++lastEventChanges_; });
        return *controller_;
    }

    // Moves both clocks on.
    void advance(double seconds) {
        // The wall clock moves in whole milliseconds: advance(0.45) adds 450 ms, which the time
        // text in the event string reads.
        scheduler_.advance(seconds);
        wallClock_ += std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    }

    void deliver(Kind kind, Point at = {500, 500}) { watch_->deliver({kind, at, 0, false}); }

    // Runs main-thread jobs until `done` or two seconds pass (the queue is a real thread).
    bool drainUntil(const std::function<bool()>& done) {
        // Two hundred rounds of 10 ms give about two seconds; jobs run before each check, so an
        // answer already posted ends the loop without a sleep.
        for (int i = 0; i < 200 && !done(); ++i) {
            main_.runPending();
            if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Checked once more, so a timeout returns false for the caller's ASSERT.
        return done();
    }

    std::shared_ptr<RecordingSystemLog> log_ = std::make_shared<RecordingSystemLog>();
    CountingDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DesktopEvents events_{QDBusConnection("kelo-no-bus")};
    // Trusted unless a test sets this false before make(), where the constructor's first read sees
    // it.
    std::atomic<bool> trusted_{true};
    std::atomic<int> trustReads_{0};
    // Only the checks test turns this into a success.
    AXProbeResult probe_ = AXProbeResult::noTarget();
    bool watchAvailable_ = true;
    FakeGlobalPointerMonitor* watch_ = nullptr;
    std::vector<KeloScreen> screens_{screenAt("Tela A", {0, 0, 1920, 1080})};
    // 14:03:12 UTC.
    Date wallClock_ = Date(std::chrono::seconds(1'797'256'992));
    int lastEventChanges_ = 0;
    std::unique_ptr<WatchedSplitController> controller_;
};

// The second setEnabled(true) returns at the equality check, before any trust read or log line, as
// the unchanged counts show.
TEST_F(SplitScreenControllerTest, StartsOffAndASecondEnableChangesNothing) {
    auto& c = make();
    EXPECT_TRUE(c.isTrusted());
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.monitorSummary(), "nenhum");
    EXPECT_EQ(c.lastEvent(), "nenhum");
    EXPECT_EQ(watch_->starts, 0) << "nothing is installed before the feature is on";
    EXPECT_EQ(log_->messages("split"),
              std::vector<std::string>{"init do SplitScreenController; AXIsProcessTrusted=true"});

    c.setEnabled(true);
    EXPECT_TRUE(c.isEnabled());
    // Trusted and with the watch available, the tap is installed; no global monitor exists here.
    EXPECT_EQ(c.monitorSummary(), "tap=sim, global=não, local=sim");
    EXPECT_TRUE(watch_->isRunning());
    EXPECT_EQ(watch_->watchedKinds, (std::set<Kind>{Kind::leftDown, Kind::leftDragged, Kind::leftUp}));
    EXPECT_EQ(log_->count("split", "feature ligada; AXIsProcessTrusted=true"), 1);
    EXPECT_EQ(log_->count("split", "event tap listen-only: instalado"), 1);
    const auto lines = log_->entries().size();
    const int reads = trustReads_;
    c.setEnabled(true);
    EXPECT_EQ(log_->entries().size(), lines) << "the second call logs nothing";
    EXPECT_EQ(trustReads_, reads);
    EXPECT_EQ(watch_->starts, 1);
    // The prompt branch needs an untrusted session, so the key is never written.
    EXPECT_EQ(defaults_.promptWrites, 0) << "trusted: no prompt";
    EXPECT_EQ(c.diagnosticLines(),
              (std::vector<std::string>{"Ligado: sim · AXIsProcessTrusted: Confiável",
                                        "Monitores: tap=sim, global=não, local=sim", "Último evento: nenhum"}));
}

// Untrusted: the first enabling writes the key; each later one finds it already true and skips the
// write, off in between or not.
TEST_F(SplitScreenControllerTest, ThePromptKeyIsStoredOnceAlsoAcrossOffAndOn) {
    trusted_ = false;
    auto& c = make();
    c.setEnabled(true);
    EXPECT_TRUE(defaults_.boolValue(SplitScreenController::promptedAccessibilityKey));
    EXPECT_EQ(defaults_.promptWrites, 1);
    c.setEnabled(false);
    c.setEnabled(true);
    c.setEnabled(false);
    c.setEnabled(true);
    EXPECT_EQ(defaults_.promptWrites, 1);
    // No trust is ever granted, so the polls that run find false each time.
    EXPECT_FALSE(c.isTrusted());
}

// The watch sees the press, and the real click reaches Kelo's window too; received stays at one,
// so the window's events add nothing while the watch runs.
TEST_F(SplitScreenControllerTest, AClickSeenByTheWatchIsHandedOnOnce) {
    auto& c = make();
    c.setEnabled(true);
    // A window of Kelo's own: its events reach the event filter too, and must not count twice.
    // (Events are sent to the window, as the window system delivers them.)
    QWidget own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));

    deliver(Kind::leftDown, {200, 880});
    QTest::mouseClick(own.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    ASSERT_EQ(c.received.size(), 1u);
    EXPECT_EQ(c.received[0], (SplitMouseEvent{SplitMouseEvent::Kind::down, {200, 880}, false}));
    // The serial counts handed-on presses: one after the first.
    EXPECT_EQ(c.mouseDownSerial(), 1);
    EXPECT_EQ(c.lastEvent(), "down via tap às 14:03:12");
    deliver(Kind::leftUp, {200, 880});
    ASSERT_EQ(c.received.size(), 2u);
    EXPECT_EQ(c.received[1].kind, SplitMouseEvent::Kind::up);
    EXPECT_EQ(c.lastEvent(), "up via tap às 14:03:12");
    // Moves and right presses are not asked of the watch.
    deliver(Kind::moved);
    deliver(Kind::rightDown);
    EXPECT_EQ(c.received.size(), 2u);
}

// Without the watch the summary reads tap=não, and only Kelo's own windows deliver events, each
// marked inOwnWindow.
TEST_F(SplitScreenControllerTest, WithoutTheWatchKelosOwnWindowsStillSpeak) {
    watchAvailable_ = false;
    auto& c = make();
    c.setEnabled(true);
    EXPECT_EQ(c.monitorSummary(), "tap=não, global=não, local=sim");
    QWidget own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    QTest::mousePress(own.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(own.windowHandle(), QPoint(60, 55));
    QTest::mouseRelease(own.windowHandle(), Qt::LeftButton, {}, QPoint(60, 55));
    // At least two, since the move may yield any number of drag events between the press and
    // release.
    ASSERT_GE(c.received.size(), 2u);
    EXPECT_EQ(c.received.front().kind, SplitMouseEvent::Kind::down);
    EXPECT_TRUE(c.received.front().inOwnWindow);
    EXPECT_EQ(c.received.back().kind, SplitMouseEvent::Kind::up);
    // Each event once, though it passes the window and then the widget.
    const auto count = [&](SplitMouseEvent::Kind kind) {
        return std::count_if(c.received.begin(), c.received.end(), [&](const auto& e) { return e.kind == kind; });
    };
    // A press passes the window and then the widget, yet counts once.
    EXPECT_EQ(count(SplitMouseEvent::Kind::down), 1);
    EXPECT_EQ(count(SplitMouseEvent::Kind::up), 1);
    EXPECT_EQ(c.lastEvent(), "up via local às 14:03:12");
    // The watch could not start: said once, whatever the number of enablings.
    c.setEnabled(false);
    c.setEnabled(true);
    // Two enablings, one line: the failure is told only the first time.
    EXPECT_EQ(log_->count("split", "a escuta do ponteiro não começou"), 1);
}

TEST_F(SplitScreenControllerTest, DraggingUpdatesTheEventTextAtMostEveryHalfSecond) {
    auto& c = make();
    c.setEnabled(true);
    deliver(Kind::leftDown);
    ASSERT_EQ(lastEventChanges_, 1);
    struct Step {
        double after;  // seconds since the previous event
        bool published;
    };
    // With half-second spacing from the press at zero: drags at 0.2 and 0.4 stay quiet, 0.6
    // publishes, 1.05 is 0.45 after that and stays quiet, 1.15 publishes, 1.25 does not.
    const Step steps[] = {{0.2, false}, {0.2, false}, {0.2, true}, {0.45, false}, {0.1, true}, {0.1, false}};
    int expected = 1;
    for (const Step& s : steps) {
        advance(s.after);
        deliver(Kind::leftDragged);
        expected += s.published ? 1 : 0;
        EXPECT_EQ(lastEventChanges_, expected) << "drag after " << s.after;
    }
    // 14:03:12 plus the 1.25 s of steps reads as 14:03:13.
    EXPECT_EQ(c.lastEvent(), "drag via tap às 14:03:13");
    // Every drag still reaches the tracking; a release is always published.
    EXPECT_EQ(c.received.size(), 1u + std::size(steps));
    advance(0.01);
    deliver(Kind::leftUp);
    // Only 0.11 s after the last publication, yet the release still publishes.
    EXPECT_EQ(lastEventChanges_, expected + 1);
    EXPECT_EQ(c.lastEvent(), "up via tap às 14:03:13");
}

TEST_F(SplitScreenControllerTest, TrustGrantedLaterReinstallsTheSourcesWithTheWatchAndStopsThePoll) {
    trusted_ = false;
    auto& c = make();
    c.setEnabled(true);
    EXPECT_FALSE(c.isTrusted());
    EXPECT_EQ(c.monitorSummary(), "tap=não, global=não, local=sim");
    EXPECT_FALSE(watch_->isRunning());
    // The tap is refused without trust, and the local source is installed alone.
    EXPECT_EQ(log_->count("split", "event tap: não criado (app não confiável em Acessibilidade)"), 1);

    // Untrusted, an event is dropped, and the press says why; no connection is opened for it.
    QWidget own;
    own.setGeometry(100, 100, 200, 100);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    const int reads = trustReads_;
    QTest::mouseClick(own.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_TRUE(c.received.empty());
    EXPECT_EQ(log_->count("split", "mouseDown ignorado: AXIsProcessTrusted=false"), 1);
    // The press was judged on the cached answer: no extra read of the session's trust.
    EXPECT_EQ(trustReads_, reads);

    advance(2);  // the poll asks, still untrusted
    // Each 2 s tick makes exactly one read.
    EXPECT_EQ(trustReads_, reads + 1);
    trusted_ = true;
    // This tick reads true, so applyTrust reinstalls the sources with the watch and stops the
    // poll; its job then skips rescheduling because polling_ is false.
    advance(2);
    EXPECT_TRUE(c.isTrusted());
    EXPECT_EQ(log_->count("split", "AXIsProcessTrusted mudou: false -> true"), 1);
    EXPECT_EQ(c.monitorSummary(), "tap=sim, global=não, local=sim");
    EXPECT_TRUE(watch_->isRunning());
    const int after = trustReads_;
    advance(20);
    EXPECT_EQ(trustReads_, after) << "the poll has stopped";
    // No job is left, so the poll cannot ask again.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
    deliver(Kind::leftDown);
    EXPECT_EQ(c.received.size(), 1u);
}

TEST_F(SplitScreenControllerTest, TheTwoChecksAnswerOffTheMainThreadAndSetTheTrust) {
    trusted_ = false;
    probe_ = AXProbeResult::success();
    auto& c = make();
    c.setEnabled(true);
    const auto mainThread = std::this_thread::get_id();
    std::optional<std::pair<bool, AXProbeResult>> answer;
    c.evaluateAccessOffMain([&](bool trusted, AXProbeResult probe) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        answer = {trusted, probe};
    });
    // The probe runs on the queue's thread, so the answer is pumped in rather than read at once.
    ASSERT_TRUE(drainUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(answer->first);
    EXPECT_EQ(answer->second, AXProbeResult::success());
    // applyTrust receives false or success, which is true.
    EXPECT_TRUE(c.isTrusted()) << "a working call counts as trust";
    // isTrusted comes from the probe, but the session's own answer is still false, so the watch
    // stays off.
    EXPECT_EQ(c.monitorSummary(), "tap=não, global=não, local=sim") << "the session still says no: no watch";
    // The trust stopped the poll and bumped its generation, so this job returns at its check
    // without reading or rescheduling.
    EXPECT_EQ(scheduler_.pendingCount(), 1u);  // the poll's last job, which finds it stopped
    advance(2);
    EXPECT_EQ(scheduler_.pendingCount(), 0u);

    std::optional<bool> trust;
    // The prompt flag is ignored; the reader's false flips isTrusted from true back to false.
    c.checkTrustOffMain(true, [&](bool t) { trust = t; });
    ASSERT_TRUE(drainUntil([&] { return trust.has_value(); }));
    EXPECT_FALSE(*trust);
    EXPECT_FALSE(c.isTrusted());
    EXPECT_EQ(log_->count("split", "AXIsProcessTrusted mudou: true -> false"), 1);
}

TEST_F(SplitScreenControllerTest, AnswersForAGoneControllerAreDropped) {
    auto& c = make();
    bool called = false;
    c.evaluateAccessOffMain([&](bool, AXProbeResult) { called = true; });
    // The destructor clears the shared owner pointer and stops the queue after its job; that job's
    // posted answer then finds no owner and drops the completion.
    controller_.reset();  // the queue finishes its job, which posts to the main thread
    main_.runPending();
    EXPECT_FALSE(called);
}

TEST_F(SplitScreenControllerTest, AScreenChangeOrdersTheTrayOutAtOnceAndEndsTheDrag) {
    auto& c = make();
    std::vector<std::pair<bool, std::string>> drags;
    c.onWindowDragChanged = [&](bool active, const std::string& reason) { drags.emplace_back(active, reason); };
    c.setEnabled(true);
    c.announceDrag(screens_[0]);
    c.openTray();
    ASSERT_TRUE(c.panel()->isShown());

    // One change comes as a burst; the screen the drag was on is gone.
    screens_ = {screenAt("Tela B", {0, 0, 2560, 1440})};
    // Three signals for one change; the pending flag folds them into a single job on the next
    // turn.
    for (int i = 0; i < 3; ++i) emit events_.screensChanged();
    EXPECT_TRUE(c.panel()->isShown()) << "handled on the next turn";
    main_.runPending();
    EXPECT_FALSE(c.panel()->isShown());
    EXPECT_FALSE(c.trayModel().isOpen());
    EXPECT_EQ(c.trayModel().hovered(), std::nullopt);
    // One cancel shows the burst was handled once.
    EXPECT_EQ(c.cancels, std::vector<std::string>{"telas mudaram"});
    EXPECT_EQ(drags.back(), (std::pair<bool, std::string>{false, "telas mudaram"}));
    EXPECT_EQ(log_->messages("display"),
              std::vector<std::string>{"split: telas mudaram; arrasto cancelado (tela do painel sumiu=true)"});

    // Nothing going on: the drag is still ended quietly, and nothing is logged.
    emit events_.screensChanged();
    main_.runPending();
    EXPECT_EQ(c.cancels.size(), 2u);
    EXPECT_EQ(log_->messages("display").size(), 1u);
    EXPECT_EQ(drags.size(), 2u) << "no drag was announced this time";
}

TEST_F(SplitScreenControllerTest, OffEndsAnAnnouncedDragDropsLaterEventsAndLeavesNoTimer) {
    trusted_ = false;
    auto& c = make();
    std::vector<std::pair<bool, std::string>> drags;
    c.onWindowDragChanged = [&](bool active, const std::string& reason) { drags.emplace_back(active, reason); };
    c.setEnabled(true);
    trusted_ = true;
    // The poll finds trust on its tick and installs the watch before the drag is announced.
    advance(2);
    ASSERT_TRUE(watch_->isRunning());
    c.announceDrag(screens_[0]);
    c.setEnabled(false);
    // Turning off cancels with this reason, so the announced drag is told it ended.
    EXPECT_EQ(drags.back(), (std::pair<bool, std::string>{false, "split desligado"}));
    EXPECT_EQ(c.monitorSummary(), "nenhum");
    EXPECT_FALSE(watch_->isRunning()) << "off stops the watch";
    EXPECT_EQ(log_->count("split", "feature desligada"), 1);

    deliver(Kind::leftDown);
    emit events_.screensChanged();
    main_.runPending();
    EXPECT_TRUE(c.received.empty());
    // Off disconnected the screen observer, so the change causes no second cancel.
    EXPECT_EQ(c.cancels, std::vector<std::string>{"split desligado"}) << "the screens are no longer watched";
    advance(30);
    // Off also stopped the poll, so thirty seconds leave no timer.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(SplitScreenControllerTest, AWatchEndedByTheSystemIsStartedAgainOnce) {
    auto& c = make();
    c.setEnabled(true);
    // A first end from the system starts the watch again: two starts.
    watch_->endStream(5);
    EXPECT_EQ(log_->count("split", "event tap desligado pelo sistema (5); religando"), 1);
    EXPECT_TRUE(watch_->isRunning());
    EXPECT_EQ(watch_->starts, 2);
    EXPECT_EQ(c.monitorSummary(), "tap=sim, global=não, local=sim");
    deliver(Kind::leftDown);
    EXPECT_EQ(c.received.size(), 1u);

    // A second end within the same enabling is not restarted, and the summary drops the tap.
    watch_->endStream(0);
    EXPECT_FALSE(watch_->isRunning());
    EXPECT_EQ(watch_->starts, 2);
    EXPECT_EQ(c.monitorSummary(), "tap=não, global=não, local=sim");
    EXPECT_EQ(log_->count("split", "event tap desligado pelo sistema de novo (0)"), 1);

    // A new enabling starts it again and may restart it once more.
    c.setEnabled(false);
    // A new enabling starts the watch and renews the one restart: three starts, then four.
    c.setEnabled(true);
    EXPECT_EQ(watch_->starts, 3);
    watch_->endStream(5);
    EXPECT_EQ(watch_->starts, 4);
}

}  // namespace
}  // namespace kelo
