// The drag state machine and the snap over the fake window access, the fake
// pointer watch and a manual clock. The window-access queue is a real thread:
// settle() waits for everything queued so far and its answers.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/settings/Defaults.hpp"
#include "core/split/KeloSplitTray.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakeSplitWindowAccess.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <chrono>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <thread>

namespace kelo {
namespace {

using Kind = GlobalPointerMonitor::EventKind;

constexpr double primaryHeight = 900;
constexpr SplitWindowID windowID = 0x2a00007;
constexpr std::int32_t ownPid = 4242;
constexpr std::int32_t otherPid = 777;

class DragController final : public SplitScreenController {
public:
    using SplitScreenController::SplitScreenController;

    // Waits until everything queued so far, and what it answered, has run.
    void settle(ManualMainExecutor& main) {
        bool done = false;
        onAXQueue([&done]() -> std::function<void()> { return [&done] { done = true; }; });
        for (int i = 0; i < 500 && !done; ++i) {
            main.runPending();
            if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(done) << "the queue did not answer";
    }
    bool isCandidate() const { return holdsDragWindow() && !detector_.isDraggingWindow; }
    bool isDragging() const { return detector_.isDraggingWindow; }
    bool inZone() const { return hysteresis_.isActive; }
    bool isSnapping() const { return snapInProgress(); }
    SplitTrayPanel* panel() { return hasTrayPanel() ? &trayPanel() : nullptr; }
};

KeloScreen screen(const char* name, Rect frame, Rect visible) {
    KeloScreen s;
    s.localizedName = name;
    s.frame = frame;
    s.visibleFrame = visible;
    return s;
}

// Window-space point to the y-up point the watch reports.
Point fromAX(double x, double y) {
    return {x, primaryHeight - y};
}

class SplitDragTest : public ::testing::Test {
protected:
    SplitDragTest() { SystemLog::replaceShared(log_); }

    DragController& make() {
        SplitScreenEnvironment env(scheduler_, main_, defaults_, events_);
        env.usableScreens = [this] { return screens_; };
        env.isProcessTrusted = [] { return true; };
        auto watch = std::make_unique<FakeGlobalPointerMonitor>();
        watch_ = watch.get();
        env.pointerMonitor = std::move(watch);
        env.mediaClock = [this] { return scheduler_.now(); };
        env.locale = "pt_BR";
        env.timeZoneID = "UTC";
        env.windowAccess = access_;
        env.ownPid = ownPid;
        env.ownWindowContains = [this](Point) { return overOwnWindow_; };
        env.primaryHeight = [] { return primaryHeight; };
        env.reduceMotion = [this] { return reduceMotion_; };
        c_ = std::make_unique<DragController>(std::move(env));
        c_->onWindowDragChanged = [this](bool active, const std::string& reason) {
            announcements_.push_back({active, reason, access_->writes().size()});
        };
        c_->setEnabled(true);
        access_->setWindow(windowID, {{100, 100, 800, 600}, {}, false, false});
        access_->setProbe({windowID, "AXTitleBar", otherPid, Point{100, 100}, ""});
        return *c_;
    }

    std::string lines() const {
        std::string all;
        for (const std::string& m : log_->messages("split")) all += m + "\n";
        return all;
    }
    void deliver(Kind kind, Point at) { watch_->deliver({kind, at, 0, false}); }
    void press(Point at) {
        deliver(Kind::leftDown, at);
        c_->settle(main_);
    }
    void drag(Point at) {
        deliver(Kind::leftDragged, at);
        c_->settle(main_);
    }
    // A press on the title bar, the window moved by the manager and seen moving.
    void startDrag() {
        press(fromAX(400, 110));
        ASSERT_TRUE(c_->isCandidate());
        access_->moveWindow(windowID, {140, 100});
        drag(fromAX(440, 110));
        ASSERT_TRUE(c_->isDragging());
    }
    Point thumbCentre(KeloSplitLayout layout) {
        const Rect anchor{620, 876, 200, 24};
        const Rect f = KeloSplitTray::thumbnailFrames(KeloSplitTray::frame(anchor), 24)[static_cast<int>(layout)];
        return {f.midX(), f.midY()};
    }
    // Runs the snap's ticks until it ends.
    void runSnap() {
        for (int i = 0; i < 60 && c_->isSnapping(); ++i) {
            scheduler_.advance(1.0 / 60);
            c_->settle(main_);
        }
        c_->settle(main_);
    }

    struct Announcement {
        bool active;
        std::string reason;
        std::size_t writesBefore;
    };

    std::shared_ptr<RecordingSystemLog> log_ = std::make_shared<RecordingSystemLog>();
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    DesktopEvents events_{QDBusConnection("kelo-no-bus")};
    FakeGlobalPointerMonitor* watch_ = nullptr;
    std::shared_ptr<FakeSplitWindowAccess> access_ = std::make_shared<FakeSplitWindowAccess>();
    std::vector<KeloScreen> screens_{screen("Tela A", {0, 0, 1440, 900}, {0, 25, 1440, 875})};
    bool overOwnWindow_ = false;
    bool reduceMotion_ = false;
    std::vector<Announcement> announcements_;
    std::unique_ptr<DragController> c_;
};

TEST_F(SplitDragTest, APressBecomesACandidateOnlyOnAnotherWindowsTitleBar) {
    struct Case {
        const char* name;
        SplitWindowProbe probe;
        double pressY;  // window space; the window's top is at 100
        bool buttonStillDown;
        bool overOwnWindow;
        bool candidate;
        const char* logged;
    };
    const Case cases[] = {
        {"title bar",
         {windowID, "AXTitleBar", otherPid, Point{100, 100}, ""},
         110,
         true,
         false,
         true,
         "mouseDown: janela AX pid=777 papel=AXTitleBar origem=(100.0, 100.0)"},
        {"30 below the top on a button",
         {windowID, "AXButton", otherPid, Point{100, 100}, ""},
         130,
         true,
         false,
         true,
         "mouseDown: janela AX pid=777 papel=AXButton"},
        {"30 below the top on nothing",
         {windowID, std::nullopt, otherPid, Point{100, 100}, ""},
         130,
         true,
         false,
         true,
         "mouseDown: janela AX pid=777 papel=-"},
        {"50 below the top on a button",
         {windowID, "AXButton", otherPid, Point{100, 100}, ""},
         150,
         true,
         false,
         false,
         "mouseDown: fora da barra de título (papel=AXButton, y=150.000000, topo=100.000000)"},
        {"50 below the top on a toolbar",
         {windowID, "AXToolbar", otherPid, Point{100, 100}, ""},
         150,
         true,
         false,
         true,
         "mouseDown: janela AX pid=777 papel=AXToolbar"},
        {"no window",
         {std::nullopt, std::nullopt, 0, std::nullopt, "nenhuma AXWindow acima do elemento"},
         110,
         true,
         false,
         false,
         "mouseDown: sem janela AX (nenhuma AXWindow acima do elemento; papel=-)"},
        {"Kelo's own process",
         {windowID, "AXTitleBar", ownPid, Point{100, 100}, ""},
         110,
         true,
         false,
         false,
         "mouseDown: sem janela AX (elemento do próprio Kelo; papel=-)"},
        {"released before the answer",
         {windowID, "AXTitleBar", otherPid, Point{100, 100}, ""},
         110,
         false,
         false,
         false,
         nullptr},
        {"over Kelo's own window",
         {windowID, "AXTitleBar", otherPid, Point{100, 100}, ""},
         110,
         true,
         true,
         false,
         "mouseDown: sobre janela do próprio Kelo; sem consulta AX"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        log_->clear();
        make();
        access_->setProbe(k.probe);
        access_->setButtonPressed(k.buttonStillDown);
        overOwnWindow_ = k.overOwnWindow;
        press(fromAX(400, k.pressY));
        EXPECT_EQ(c_->isCandidate(), k.candidate);
        if (k.logged) { EXPECT_EQ(log_->count("split", k.logged), 1) << lines(); }
        if (!k.candidate) { EXPECT_EQ(log_->count("split", "mouseDown: janela AX"), 0); }
        EXPECT_EQ(access_->probes(), k.overOwnWindow ? 0 : 1);
        if (!k.overOwnWindow) {
            ASSERT_EQ(access_->probePoints().size(), 1u);
            EXPECT_EQ(access_->probePoints()[0], (Point{400, k.pressY})) << "flipped into the window space";
        }
        access_ = std::make_shared<FakeSplitWindowAccess>();
        overOwnWindow_ = false;
    }
}

TEST_F(SplitDragTest, AnAnswerForAnEarlierPressOrAReleasedOneIsDropped) {
    make();
    // Two presses before either answer: only the second counts.
    deliver(Kind::leftDown, fromAX(400, 110));
    deliver(Kind::leftDown, fromAX(400, 110));
    c_->settle(main_);
    EXPECT_EQ(access_->probes(), 2);
    EXPECT_EQ(log_->count("split", "mouseDown: janela AX"), 1);
    EXPECT_TRUE(c_->isCandidate());

    // Pressed and released before the answer: no drag, no tray, no announcement.
    deliver(Kind::leftUp, fromAX(400, 110));
    deliver(Kind::leftDown, fromAX(400, 110));
    deliver(Kind::leftUp, fromAX(400, 110));
    c_->settle(main_);
    EXPECT_FALSE(c_->isCandidate());
    drag(fromAX(720, 10));
    EXPECT_TRUE(announcements_.empty());
    EXPECT_EQ(c_->panel(), nullptr);
}

TEST_F(SplitDragTest, TheWindowConfirmsTheDragAtThreePointsWithOneReadAtATime) {
    make();
    press(fromAX(400, 110));
    access_->moveWindow(windowID, {102, 100});
    drag(fromAX(402, 110));
    EXPECT_TRUE(c_->isCandidate()) << "2 points is a text selection, not a drag";
    EXPECT_EQ(log_->count("split", "drag: janela ainda não andou (origem=(102.0, 100.0)); pode ser seleção"), 1);

    // A burst of events while a read is pending asks for no second one.
    const int before = access_->positionReads();
    access_->moveWindow(windowID, {103, 100});
    for (int i = 0; i < 5; ++i) deliver(Kind::leftDragged, fromAX(403, 110));
    c_->settle(main_);
    EXPECT_EQ(access_->positionReads(), before + 1);
    EXPECT_TRUE(c_->isDragging());
    ASSERT_EQ(announcements_.size(), 1u);
    EXPECT_TRUE(announcements_[0].active);
    EXPECT_EQ(announcements_[0].reason, "drag confirmado");
    EXPECT_EQ(log_->count("split", "drag confirmado: a janela andou (origem=(103.0, 100.0))"), 1);

    // Confirmed: the rest of the drag makes no window call.
    const int confirmed = access_->positionReads();
    for (int i = 0; i < 10; ++i) drag(fromAX(403 + i * 30, 110 - i * 10));
    EXPECT_EQ(access_->positionReads(), confirmed);
    EXPECT_EQ(access_->probes(), 1);
}

TEST_F(SplitDragTest, AWindowWhosePositionCannotBeReadNeverConfirms) {
    make();
    press(fromAX(400, 110));
    access_->destroyWindow(windowID);
    drag(fromAX(500, 20));
    drag(fromAX(720, 5));
    EXPECT_TRUE(c_->isCandidate());
    deliver(Kind::leftUp, fromAX(720, 5));
    EXPECT_EQ(log_->count("split", "soltou sem encaixe (arrasto=false, zona=false, opção=nenhuma)"), 1);
    EXPECT_TRUE(announcements_.empty());
    EXPECT_TRUE(access_->writes().empty());
}

TEST_F(SplitDragTest, TheZoneOpensTheTrayHoversOnChangeOnlyAndClosesPastItsExitZone) {
    make();
    int hoverWrites = 0;
    QObject::connect(&c_->trayModel(), &SplitTrayModel::hoveredChanged, [&] { ++hoverWrites; });
    startDrag();
    EXPECT_EQ(c_->panel(), nullptr) << "outside the zone";

    // At the anchor's height: the tray, nothing hovered.
    drag({720, 890});
    ASSERT_TRUE(c_->inZone());
    ASSERT_NE(c_->panel(), nullptr);
    EXPECT_TRUE(c_->panel()->isShown());
    EXPECT_EQ(c_->panel()->frame(), (Rect{350, 726, 740, 174}));
    EXPECT_EQ(log_->count("split", "entrou na zona do notch (tela Tela A, âncora=(620.0, 876.0, 200.0, 24.0))"), 1);
    main_.runPending();
    EXPECT_TRUE(c_->trayModel().isOpen());
    EXPECT_EQ(c_->trayModel().hovered(), std::nullopt);

    hoverWrites = 0;
    const Point left = thumbCentre(KeloSplitLayout::leftHalf);
    drag(left);
    drag({left.x + 5, left.y});
    drag({left.x - 5, left.y + 3});
    EXPECT_EQ(c_->trayModel().hovered(), KeloSplitLayout::leftHalf);
    EXPECT_EQ(hoverWrites, 1) << "one write per change, not per event";
    drag(thumbCentre(KeloSplitLayout::rightHalf));
    EXPECT_EQ(c_->trayModel().hovered(), KeloSplitLayout::rightHalf);
    drag({720, 730});
    EXPECT_EQ(c_->trayModel().hovered(), std::nullopt) << "empty tray space";
    EXPECT_EQ(hoverWrites, 3);

    // 65 below the tray's bottom (726) keeps it; 75 closes it, ordered out 0.26 s later.
    drag({720, 726 - 65});
    EXPECT_TRUE(c_->inZone());
    drag({720, 726 - 75});
    EXPECT_FALSE(c_->inZone());
    EXPECT_EQ(log_->count("split", "saiu da zona do notch"), 1);
    EXPECT_FALSE(c_->trayModel().isOpen());
    scheduler_.advance(0.25);
    EXPECT_TRUE(c_->panel()->isShown());
    scheduler_.advance(0.011);
    EXPECT_FALSE(c_->panel()->isShown());

    // Coming back in time cancels the ordering-out.
    drag({720, 890});
    drag({720, 600});
    scheduler_.advance(0.1);
    drag({720, 890});
    scheduler_.advance(0.3);
    EXPECT_TRUE(c_->panel()->isShown());
}

TEST_F(SplitDragTest, UnderReduceMotionTheClosedTrayGoesAfterAShorterWait) {
    reduceMotion_ = true;
    make();
    startDrag();
    drag({720, 890});
    main_.runPending();
    drag({720, 600});
    scheduler_.advance(0.18);
    EXPECT_TRUE(c_->panel()->isShown());
    scheduler_.advance(0.011);
    EXPECT_FALSE(c_->panel()->isShown());
}

TEST_F(SplitDragTest, ADropOnALayoutEndsTheDragBeforeTheWindowMovesToItsFrame) {
    reduceMotion_ = true;
    make();
    startDrag();
    drag({720, 890});
    drag(thumbCentre(KeloSplitLayout::leftHalf));
    deliver(Kind::leftUp, thumbCentre(KeloSplitLayout::leftHalf));
    EXPECT_EQ(log_->count("split", "soltou em leftHalf; alvo AX=(0.0, 0.0, 720.0, 875.0)"), 1);
    c_->settle(main_);
    c_->settle(main_);
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_FALSE(announcements_[1].active);
    EXPECT_EQ(announcements_[1].reason, "mouseUp");
    EXPECT_EQ(announcements_[1].writesBefore, 0u) << "announced before the first write";
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
    EXPECT_EQ(access_->moveEndWaits(), std::vector<SplitWindowID>{windowID}) << "waits for the manager to let go";
    EXPECT_FALSE(c_->isCandidate() || c_->isDragging());
}

TEST_F(SplitDragTest, AReleaseOverEmptyTraySpaceMovesNothing) {
    make();
    startDrag();
    drag({720, 890});
    drag({720, 730});
    deliver(Kind::leftUp, {720, 730});
    c_->settle(main_);
    EXPECT_EQ(log_->count("split", "soltou sem encaixe (arrasto=true, zona=true, opção=nenhuma)"), 1);
    EXPECT_TRUE(access_->writes().empty());
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_EQ(announcements_[1].reason, "mouseUp");
}

TEST_F(SplitDragTest, TheFirstScreenInTheShellsOrderWhoseZoneHoldsThePointerWins) {
    // Two mirrored screens: both zones hold the pointer.
    screens_ = {screen("Tela B", {0, 0, 1440, 900}, {0, 25, 1440, 875}),
                screen("Tela A", {0, 0, 1440, 900}, {0, 25, 1440, 875})};
    make();
    startDrag();
    drag({720, 890});
    EXPECT_EQ(log_->count("split", "entrou na zona do notch (tela Tela B"), 1);
    EXPECT_EQ(log_->count("split", "tela Tela A"), 0);
}

TEST_F(SplitDragTest, TheAnchorIsTheIslandsFrameWhenTheShellGivesOne) {
    make();
    const KeloScreen s = screens_[0];
    EXPECT_EQ(c_->anchor(s), (Rect{620, 876, 200, 24})) << "no notch: 200 wide, at least 24 high";
    KeloScreen tall = s;
    tall.visibleFrame = {0, 0, 1440, 868};
    EXPECT_EQ(c_->anchor(tall), (Rect{620, 868, 200, 32})) << "as tall as the strip above the visible frame";
    c_->appearanceProvider = [](const KeloScreen&) -> std::optional<SplitTrayAppearance> {
        SplitTrayAppearance look;
        look.capsuleFrame = Rect{600, 860, 240, 40};
        return look;
    };
    EXPECT_EQ(c_->anchor(s), (Rect{600, 860, 240, 40}));
    c_->appearanceProvider = [](const KeloScreen&) -> std::optional<SplitTrayAppearance> { return std::nullopt; };
    EXPECT_EQ(c_->anchor(s), (Rect{620, 876, 200, 24}));
}

TEST_F(SplitDragTest, TurningOffDuringADragEndsItAndNothingFollows) {
    make();
    startDrag();
    drag({720, 890});
    c_->setEnabled(false);
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_EQ(announcements_[1].reason, "split desligado");
    EXPECT_FALSE(c_->trayModel().isOpen());
    deliver(Kind::leftUp, {720, 890});
    c_->settle(main_);
    EXPECT_TRUE(access_->writes().empty());
}

TEST_F(SplitDragTest, ThePointerOutsideEveryScreenDoesNothing) {
    make();
    startDrag();
    drag({-5000, 5000});
    drag({720, -3000});
    EXPECT_FALSE(c_->inZone());
    EXPECT_EQ(c_->panel(), nullptr);
    deliver(Kind::leftUp, {720, -3000});
    c_->settle(main_);
    EXPECT_TRUE(access_->writes().empty());
}

// The snap, driven tick by tick.
class SplitSnapTest : public SplitDragTest {};

TEST_F(SplitSnapTest, ReduceMotionWritesTheFrameOnceWithoutATimer) {
    reduceMotion_ = true;
    make();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    EXPECT_EQ(access_->writeKinds(), (std::vector<std::string>{"position", "size", "position"}));
    EXPECT_FALSE(c_->isSnapping());
    EXPECT_EQ(log_->count("split", "encaixe de uma vez (reduzir movimento=true): AX setAttribute ok=true"), 1);
    scheduler_.advance(1);
    c_->settle(main_);
    EXPECT_EQ(access_->writes().size(), 3u);
}

TEST_F(SplitSnapTest, TheAnimationEasesToTheTargetAndWritesItOnceMore) {
    make();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    ASSERT_TRUE(c_->isSnapping());
    runSnap();
    const auto kinds = access_->writeKinds();
    ASSERT_GE(kinds.size(), 5u);
    const auto frames = std::count(kinds.begin(), kinds.end(), "frame-position");
    EXPECT_GE(frames, 10) << "about 18 frames in 0.3 s at 60 per second";
    EXPECT_LE(frames, 19);
    EXPECT_EQ(std::vector<std::string>(kinds.end() - 3, kinds.end()),
              (std::vector<std::string>{"position", "size", "position"}));
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
    EXPECT_EQ(log_->count("split", "encaixe final: AX setAttribute ok=true; posição lida=(0.0, 0.0)"), 1);
    EXPECT_EQ(log_->count("split", "resistindo"), 0);
}

TEST_F(SplitSnapTest, AWindowThatDoesNotFollowStopsTheAnimationAndGetsOneApply) {
    struct Case {
        const char* name;
        FakeSplitWindowAccess::Window window;
        bool resisting;
        const char* logged;
    };
    const Case cases[] = {
        {"refuses the position",
         {{100, 100, 800, 600}, {}, true, false},
         true,
         "encaixe: app resistindo (set pos=false tam=true); aplicando de uma vez"},
        {"lands 25 points off",
         {{100, 100, 800, 600}, {25, 0}, false, false},
         true,
         "encaixe: app resistindo (set pos=true tam=true); aplicando de uma vez"},
        {"lands 24 points off", {{100, 100, 800, 600}, {0, 24}, false, false}, false, nullptr},
        {"cannot be read back", {{100, 100, 800, 600}, {200, 200}, false, false}, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        log_->clear();
        access_ = std::make_shared<FakeSplitWindowAccess>();
        make();
        access_->setWindow(windowID, k.window);
        c_->snap(windowID, {0, 0, 720, 875});
        c_->settle(main_);
        ASSERT_TRUE(c_->isSnapping());
        if (std::string(k.name) == "cannot be read back") {
            FakeSplitWindowAccess::Window unreadable = k.window;
            unreadable.positionUnreadable = true;
            access_->setWindow(windowID, unreadable);
        }
        runSnap();
        const auto kinds = access_->writeKinds();
        const auto frames = std::count(kinds.begin(), kinds.end(), "frame-position");
        const auto applies = std::count(kinds.begin(), kinds.end(), "size");
        EXPECT_EQ(applies, 1) << "the target applied once";
        if (k.resisting) {
            EXPECT_EQ(frames, 1) << "stopped at the first frame";
            EXPECT_EQ(log_->count("split", k.logged), 1) << lines();
        } else {
            EXPECT_GT(frames, 5);
            EXPECT_EQ(log_->count("split", "resistindo"), 0);
        }
        EXPECT_EQ(log_->count("split", "encaixe final: AX setAttribute ok="), 1);
    }
}

TEST_F(SplitSnapTest, ASecondDropLandsTheFirstWindowFirst) {
    make();
    constexpr SplitWindowID second = windowID + 1;
    access_->setWindow(second, {{900, 100, 400, 300}, {}, false, false});
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    scheduler_.advance(1.0 / 60);
    c_->settle(main_);
    c_->snap(second, {720, 0, 720, 875});
    c_->settle(main_);
    runSnap();
    const auto writes = access_->writes();
    std::size_t firstTarget = writes.size(), secondStart = writes.size();
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].window == windowID && writes[i].kind == "size") firstTarget = std::min(firstTarget, i);
        if (writes[i].window == second) secondStart = std::min(secondStart, i);
    }
    EXPECT_LT(firstTarget, secondStart);
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
    EXPECT_EQ(access_->frameOf(second), (Rect{720, 0, 720, 875}));
}

TEST_F(SplitSnapTest, AScreenChangeMidSnapLeavesTheLastFrame) {
    make();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    scheduler_.advance(1.0 / 60);
    c_->settle(main_);
    const auto frame = access_->frameOf(windowID);
    const auto count = access_->writes().size();
    emit events_.screensChanged();
    main_.runPending();
    EXPECT_FALSE(c_->isSnapping());
    scheduler_.advance(1);
    c_->settle(main_);
    EXPECT_EQ(access_->writes().size(), count) << "no final write";
    EXPECT_EQ(access_->frameOf(windowID), frame);
    EXPECT_EQ(log_->count("split", "encaixe final"), 0);
}

TEST_F(SplitSnapTest, AWindowClosedMidSnapEndsItQuietlyWithTheFailureLogged) {
    make();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    scheduler_.advance(1.0 / 60);
    c_->settle(main_);
    access_->destroyWindow(windowID);
    runSnap();
    EXPECT_FALSE(c_->isSnapping());
    EXPECT_EQ(log_->count("split", "encaixe final: AX setAttribute ok=false; posição lida=nil"), 1);

    // Gone before the drop's reads: one apply, which fails.
    log_->clear();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    EXPECT_EQ(log_->count("split", "encaixe de uma vez (reduzir movimento=false): AX setAttribute ok=false"), 1);
}

TEST_F(SplitSnapTest, ANewPressLandsARunningSnapAtOnce) {
    make();
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    scheduler_.advance(1.0 / 60);
    c_->settle(main_);
    press(fromAX(2000, 2000));
    EXPECT_FALSE(c_->isSnapping());
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
}

}  // namespace
}  // namespace kelo
