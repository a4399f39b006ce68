// The drag state machine: press, confirmation, zone, tray and drop.
#include "Kelo/split/testing/SplitDragFixture.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;
using Kind = GlobalPointerMonitor::EventKind;

// Each case checks three things after one press: whether the press becomes a candidate, the single
// log line it writes, and how many probes it makes. Presses 10 and 30 below the top count on a
// title bar, on a button or on nothing. At 50 below, a button is rejected but a toolbar still
// counts.
TEST_F(SplitDragTest, APressBecomesACandidateOnlyOnAnotherWindowsTitleBar) {
    struct Case {
        const char* name;
        SplitWindowProbe probe;
        double pressY;  // window space; the window's top is at 100
        // False means the button is already up when the probe's answer comes back. That answer is
        // dropped, so the case expects no log line at all.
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
    // The log is cleared and the controller is rebuilt for each case, so every count below covers
    // only that case's press.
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
        // A rejected press must never write the success prefix, even alongside its own rejection
        // line.
        if (!k.candidate) { EXPECT_EQ(log_->count("split", "mouseDown: janela AX"), 0); }
        // A press over Kelo's own window skips the probe entirely. Every other press, accepted or
        // not, makes exactly one probe.
        EXPECT_EQ(access_->probes(), k.overOwnWindow ? 0 : 1);
        if (!k.overOwnWindow) {
            ASSERT_EQ(access_->probePoints().size(), 1u);
            // The press goes in through fromAX(400, y) and must reach the probe as Point{400, y}.
            EXPECT_EQ(access_->probePoints()[0], (Point{400, k.pressY})) << "flipped into the window space";
        }
        // A fresh fake and a cleared flag keep this case's probe count and recorded points out of
        // the next case.
        access_ = std::make_shared<FakeSplitWindowAccess>();
        overOwnWindow_ = false;
    }
}

TEST_F(SplitDragTest, AnAnswerForAnEarlierPressOrAReleasedOneIsDropped) {
    make();
    // Two presses before either answer: only the second counts.
    deliver(Kind::leftDown, fromAX(400, 110));
    // This second press comes before settle() delivers either answer.
    deliver(Kind::leftDown, fromAX(400, 110));
    // Both probes ran, but only one success line is logged, so the earlier press's answer was
    // discarded.
    c_->settle(main_);
    EXPECT_EQ(access_->probes(), 2);
    EXPECT_EQ(log_->count("split", "mouseDown: janela AX"), 1);
    EXPECT_TRUE(c_->isCandidate());

    // Pressed and released before the answer: no drag, no tray, no announcement.
    deliver(Kind::leftUp, fromAX(400, 110));
    // The press and its release both land before settle(), so the answer finds the button up and
    // is dropped.
    deliver(Kind::leftDown, fromAX(400, 110));
    deliver(Kind::leftUp, fromAX(400, 110));
    c_->settle(main_);
    EXPECT_FALSE(c_->isCandidate());
    // With no candidate, a drag into the zone announces nothing and creates no tray panel.
    drag(fromAX(720, 10));
    EXPECT_TRUE(announcements_.empty());
    EXPECT_EQ(c_->panel(), nullptr);
}

// A window that has moved 2 points is read as a possible text selection, and the press stays a
// candidate. A move of 3 points confirms the drag and announces it.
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
    // Five drags arrive while one position read is still pending. They must not queue further
    // reads, so only one read is added.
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
    // Ten drags across the screen after confirmation leave both the read count and the probe count
    // unchanged.
    for (int i = 0; i < 10; ++i) drag(fromAX(403 + i * 30, 110 - i * 10));
    EXPECT_EQ(access_->positionReads(), confirmed);
    EXPECT_EQ(access_->probes(), 1);
}

// After destroyWindow the position cannot be read, so the press never leaves the candidate state.
// The release then logs arrasto=false and writes nothing.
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
    // This counts every hoveredChanged emission, so repeated writes of the same value would show
    // up.
    QObject::connect(&c_->trayModel(), &SplitTrayModel::hoveredChanged, [&] { ++hoverWrites; });
    startDrag();
    EXPECT_EQ(c_->panel(), nullptr) << "outside the zone";

    // At the anchor's height: the tray, nothing hovered.
    drag({720, 890});
    ASSERT_TRUE(c_->inZone());
    ASSERT_NE(c_->panel(), nullptr);
    EXPECT_TRUE(c_->panel()->isShown());
    // The frame is centred on the anchor: 350 + 740/2 = 720 = 620 + 200/2. Its top is 726 + 174 =
    // 900, the anchor's top (876 + 24).
    EXPECT_EQ(c_->panel()->frame(), (Rect{350, 726, 740, 174}));
    EXPECT_EQ(log_->count("split", "entrou na zona do notch (tela Tela A, âncora=(620.0, 876.0, 200.0, 24.0))"), 1);
    // The tray model opens only after the main queue's pending work runs.
    main_.runPending();
    EXPECT_TRUE(c_->trayModel().isOpen());
    EXPECT_EQ(c_->trayModel().hovered(), std::nullopt);

    hoverWrites = 0;
    const Point left = thumbCentre(KeloSplitLayout::leftHalf);
    drag(left);
    // Jiggling 5 points inside the same thumb keeps the same hovered value, so no further emission
    // follows.
    drag({left.x + 5, left.y});
    drag({left.x - 5, left.y + 3});
    EXPECT_EQ(c_->trayModel().hovered(), KeloSplitLayout::leftHalf);
    EXPECT_EQ(hoverWrites, 1) << "one write per change, not per event";
    drag(thumbCentre(KeloSplitLayout::rightHalf));
    EXPECT_EQ(c_->trayModel().hovered(), KeloSplitLayout::rightHalf);
    drag({720, 730});
    EXPECT_EQ(c_->trayModel().hovered(), std::nullopt) << "empty tray space";
    // Three changes in all: none to left, left to right, and right to none.
    EXPECT_EQ(hoverWrites, 3);

    // 65 below the tray's bottom (726) keeps it; 75 closes it, ordered out 0.26 s later.
    drag({720, 726 - 65});
    EXPECT_TRUE(c_->inZone());
    drag({720, 726 - 75});
    EXPECT_FALSE(c_->inZone());
    EXPECT_EQ(log_->count("split", "saiu da zona do notch"), 1);
    EXPECT_FALSE(c_->trayModel().isOpen());
    // At 0.25 s the panel is still shown. At 0.261 s it is gone, which brackets the 0.26 s delay.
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
    // Under reduce motion the wait falls between 0.18 s and 0.191 s, shorter than the 0.26 s used
    // otherwise.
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
    // The logged target is the same frame that frameOf reports once the drop has settled.
    EXPECT_EQ(log_->count("split", "soltou em leftHalf; alvo AX=(0.0, 0.0, 720.0, 875.0)"), 1);
    c_->settle(main_);
    c_->settle(main_);
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_FALSE(announcements_[1].active);
    EXPECT_EQ(announcements_[1].reason, "mouseUp");
    // The mouseUp announcement is recorded with zero window writes before it.
    EXPECT_EQ(announcements_[1].writesBefore, 0u) << "announced before the first write";
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
    // The controller waits for the move to end on this window, exactly once.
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
    // The release is in the zone and counts as a drag, but no option is hovered. No write follows,
    // though the drag still ends with a mouseUp announcement.
    EXPECT_EQ(log_->count("split", "soltou sem encaixe (arrasto=true, zona=true, opção=nenhuma)"), 1);
    EXPECT_TRUE(access_->writes().empty());
    ASSERT_EQ(announcements_.size(), 2u);
    EXPECT_EQ(announcements_[1].reason, "mouseUp");
}

// The two screens are identical, so only their order in screens_ decides. Tela B is listed first
// and wins, and Tela A never appears in the log.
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
    // With the visible frame ending at 868, the strip from 868 to 900 is 32 high, above the 24
    // minimum, so the anchor grows to fill it.
    EXPECT_EQ(c_->anchor(tall), (Rect{620, 868, 200, 32})) << "as tall as the strip above the visible frame";
    // A provider that returns a capsule frame replaces the computed anchor. One that returns
    // nullopt, as below, falls back to the 200×24 rule.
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
    // Disabling mid-drag ends the drag at once with its own announcement and closes the tray. A
    // later release writes nothing to the window.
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
    // Both points lie outside every screen. Neither finds a zone or builds a panel, and the
    // release moves nothing.
    drag({-5000, 5000});
    drag({720, -3000});
    EXPECT_FALSE(c_->inZone());
    EXPECT_EQ(c_->panel(), nullptr);
    deliver(Kind::leftUp, {720, -3000});
    c_->settle(main_);
    EXPECT_TRUE(access_->writes().empty());
}

}  // namespace
}  // namespace kelo
