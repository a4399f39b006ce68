/*
 * Drives ScreenPanelController with a ManualScheduler whose virtual clock the tests advance by
 * hand, so each delayed step of the open and close sequences can be checked at a known instant.
 * The checks read the panel window's frame and the ScreenContentState flags (mounted, content
 * visible, compact visible), and they show that a newer request makes older delayed steps do
 * nothing. Other tests cover the Reduce Motion timings, the lapse of early mounting, the apply
 * paths with the mascot's paw strip, the Mission Control fade, the inside-the-screen check and the
 * collection-behaviour text.
 */
#include "Kelo/shell/ScreenPanelController.hpp"

#include "core/island/KeloFelpoPlanner.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/shell/ShellUIState.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A 1920 × 1080 screen, y up: the pill sits at the top centre.
const PanelFrames kPillFrames{{860, 1040, 200, 32}, {700, 700, 520, 380}};

class ScreenPanelControllerTest : public ::testing::Test {
protected:
    // The Reduce Motion callback reads the fixture's reduceMotion_ on every call, so a test sets
    // that flag before its first apply or opening. The island model is null.
    ScreenPanelControllerTest()
        : registry_(ModuleSettingsStore(defaults_)),
          controller_("tela#1", ui_, registry_, nullptr, scheduler_, [this] { return reduceMotion_; }) {}

    // Pill style with a top inset of 10, default preferences and no island segments. The mascot is
    // off unless a layout is passed.
    void applyPill(const KeloFelpoLayout& felpo = KeloFelpoLayout::disabled(),
                   const PanelFrames& frames = kPillFrames) {
        controller_.apply(frames, ShellStyle::pill, 10, ShellPreferences(), {}, felpo);
    }
    Rect windowFrame() const { return controller_.panel().frame(); }
    ScreenContentState& state() { return controller_.state(); }

    MemoryDefaults defaults_;
    ShellUIState ui_;
    ModuleRegistry registry_;
    ManualScheduler scheduler_;
    bool reduceMotion_ = false;
    // Declared last, so the defaults, UI state, registry and scheduler it refers to are built
    // before it and destroyed after it.
    ScreenPanelController controller_;
};

// Times count from the close at 0.05 s. Content would have become visible about 0.129 s after the
// opening, but the close cancels that step, so it is still hidden 0.20 s after the close. Mouse
// events are ignored during the close, the content unmounts by 0.13 and the window shrinks only by
// 0.36.
TEST_F(ScreenPanelControllerTest, OpenThenCloseQuicklyNeverShowsTheContent) {
    applyPill();
    controller_.setShown(true);
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);

    controller_.setExpanded(true);
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);  // the window jumps open at once
    EXPECT_TRUE(state().contentMounted());
    EXPECT_FALSE(state().compactVisible());
    EXPECT_TRUE(state().expanded());
    scheduler_.advance(0.05);
    controller_.setExpanded(false);
    EXPECT_TRUE(controller_.wantsIgnoreMouse());
    scheduler_.advance(0.13);
    EXPECT_FALSE(state().contentMounted());
    scheduler_.advance(0.07);  // 0.20 after the close, past the first opening's entrance delay
    EXPECT_FALSE(state().contentVisible());
    EXPECT_TRUE(state().compactVisible());
    scheduler_.advance(0.16);  // 0.36
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);
}

// Times after the close: content hides at once, unmounting falls between 0.12 and 0.14, and the
// compact view returns between 0.14 and 0.20. The window keeps the open frame until it shrinks
// between 0.35 and 0.36, and mouse ignoring ends then.
TEST_F(ScreenPanelControllerTest, CloseTimeline) {
    applyPill();
    controller_.setShown(true);
    controller_.setExpanded(true);
    scheduler_.advance(0.2);
    EXPECT_TRUE(state().contentVisible());  // after ≈ 0.129 s
    controller_.setExpanded(false);
    EXPECT_FALSE(state().contentVisible());
    scheduler_.advance(0.12);
    EXPECT_TRUE(state().contentMounted());
    scheduler_.advance(0.02);  // 0.14
    EXPECT_FALSE(state().contentMounted());
    EXPECT_FALSE(state().compactVisible());
    scheduler_.advance(0.06);  // 0.20
    EXPECT_TRUE(state().compactVisible());
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);
    scheduler_.advance(0.15);  // 0.35
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);
    scheduler_.advance(0.01);  // 0.36
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);
    EXPECT_FALSE(controller_.wantsIgnoreMouse());
}

// The reopening comes 0.1 s into the close, before its unmount (about 0.13), compact (about 0.20)
// and shrink (0.36) steps. The 1 s advance would have run all of them had they kept their tokens.
TEST_F(ScreenPanelControllerTest, ReopeningDuringACloseCancelsItsSteps) {
    applyPill();
    controller_.setShown(true);
    controller_.setExpanded(true);
    scheduler_.advance(0.3);
    controller_.setExpanded(false);
    scheduler_.advance(0.1);
    controller_.setExpanded(true);
    scheduler_.advance(1.0);
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);
    EXPECT_FALSE(state().compactVisible());
    EXPECT_TRUE(state().contentMounted());
    EXPECT_TRUE(state().contentVisible());
}

// Twenty calls 0.017 s apart span 0.34 s, less than one full close, so delayed steps from many
// requests are pending at once. The end state matches a single close, and a fresh opening
// afterwards still completes.
TEST_F(ScreenPanelControllerTest, ManyQuickTogglesLeaveNoStaleStep) {
    applyPill();
    controller_.setShown(true);
    for (int i = 0; i < 20; ++i) {
        controller_.setExpanded(i % 2 == 0);
        scheduler_.advance(0.017);
    }
    // Last call was a close (i = 19).
    scheduler_.advance(2);
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);
    EXPECT_TRUE(state().compactVisible());
    EXPECT_FALSE(state().contentMounted());
    EXPECT_FALSE(state().contentVisible());
    controller_.setExpanded(true);
    scheduler_.advance(2);
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);
    EXPECT_TRUE(state().contentVisible());
    EXPECT_FALSE(state().compactVisible());
}

// With Reduce Motion the content shows on opening with no delay. The compact view returns from
// steps already due, with no time advanced. The window shrinks between 0.13 and 0.141 s after the
// close.
TEST_F(ScreenPanelControllerTest, ReduceMotionTimings) {
    reduceMotion_ = true;
    applyPill();
    controller_.setShown(true);
    controller_.setExpanded(true);
    EXPECT_TRUE(state().contentVisible());  // no entrance delay
    controller_.setExpanded(false);
    scheduler_.runDue();
    EXPECT_TRUE(state().compactVisible());  // at once
    scheduler_.advance(0.13);
    EXPECT_EQ(windowFrame(), kPillFrames.expanded);
    scheduler_.advance(0.011);
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);
}

// Early mounting with no opening lapses, and the content is gone by 0.81 s. An opening 0.03 s
// after a second early mount keeps the content mounted.
TEST_F(ScreenPanelControllerTest, EarlyMountUnmountsWithoutAnOpening) {
    applyPill();
    controller_.prepareExpandedContent();
    EXPECT_TRUE(state().contentMounted());
    scheduler_.advance(0.81);
    EXPECT_FALSE(state().contentMounted());

    controller_.prepareExpandedContent();
    scheduler_.advance(0.03);
    controller_.setExpanded(true);
    scheduler_.advance(1);
    EXPECT_TRUE(state().contentMounted());
}

// The planner lays out the idle centred mascot for a 200 × 32 island. The assertion requires that
// layout to add a strip below the island.
TEST_F(ScreenPanelControllerTest, ApplyPathsAndTheInertStrip) {
    const auto felpo =
        KeloFelpoPlanner::layout(KeloFelpoMode::idleCentered, {}, Size{kPillFrames.collapsed.width(), 32});
    ASSERT_GT(felpo.windowExtraBottom(), 0);
    applyPill();
    controller_.setShown(true);
    applyPill();  // unchanged frames without the mascot: set directly
    EXPECT_EQ(windowFrame(), kPillFrames.collapsed);
    EXPECT_EQ(controller_.panel().container()->inertBottomStrip(), 0);

    applyPill(felpo);
    // With y pointing up, growing downward lowers the origin and adds the same height. For an
    // extra of 10 the frame is {860, 1030, 200, 42}, and the top edge stays at 1072.
    const Rect grown{860, 1040 - felpo.windowExtraBottom(), 200, 32 + felpo.windowExtraBottom()};
    EXPECT_EQ(windowFrame(), grown);
    // The same frames again with the mascot shown: the old window (with its paw strip) differs from
    // the island's rectangle, so the animated path runs; its union and its final frame are the current one.
    const int tokenBefore = controller_.frameToken();
    applyPill(felpo);
    // One more token shows that the animated path ran. Yet the frame stays grown at its start and
    // after 0.4 s, and the strip stays inert over its full height.
    EXPECT_EQ(controller_.frameToken(), tokenBefore + 1);
    EXPECT_EQ(windowFrame(), grown);
    scheduler_.advance(0.4);
    EXPECT_EQ(windowFrame(), grown);
    EXPECT_DOUBLE_EQ(controller_.panel().container()->inertBottomStrip(), felpo.windowExtraBottom());

    controller_.setExpanded(true);
    EXPECT_EQ(controller_.panel().container()->inertBottomStrip(), 0);  // an open panel has no strip
    const PanelFrames moved{{900, 1040, 150, 32}, {650, 650, 600, 430}};
    // Applied while open: collapsedFrame() takes the new closed frame at once, and the window
    // moves to the new open frame and stays there.
    applyPill(felpo, moved);  // while open: frames stored, the window stays open (at the new open frame)
    EXPECT_EQ(windowFrame(), moved.expanded);
    EXPECT_EQ(controller_.collapsedFrame(), moved.collapsed);
    scheduler_.advance(1);
    EXPECT_EQ(windowFrame(), moved.expanded);
}

TEST_F(ScreenPanelControllerTest, MissionControlFadeIgnoresTheMouse) {
    applyPill();
    controller_.setShown(true);
    // Not animated, so alpha and mouse ignoring change at once.
    controller_.setMissionControlHidden(true, false);
    EXPECT_TRUE(controller_.panel().ignoresMouseEvents());
    EXPECT_EQ(controller_.panel().alphaValue(), 0);
    controller_.setMissionControlHidden(false, false);
    EXPECT_FALSE(controller_.panel().ignoresMouseEvents());
    EXPECT_EQ(controller_.panel().alphaValue(), 1);
}

TEST_F(ScreenPanelControllerTest, InsideCheckAndBehaviour) {
    // The island's left edge sits 1 pt left of the screen here (x 0 against 1) and 1.5 pt left in
    // the second call (x −0.5).
    applyPill(KeloFelpoLayout::disabled(), {{0, 1048, 200, 32}, {0, 700, 520, 380}});
    const Rect screen{1, 0, 1920, 1080};
    EXPECT_TRUE(controller_.panelIsInside(screen));  // 1 pt overhang accepted
    applyPill(KeloFelpoLayout::disabled(), {{-0.5, 1048.5, 200, 32}, {0, 700, 520, 380}});
    EXPECT_FALSE(controller_.panelIsInside(screen));  // 1.5 pt rejected

    // The description names the flags present, always in the same order.
    using B = KeloPanel::CollectionBehaviour;
    struct Case {
        unsigned flags;
        const char* text;
    };
    // Flags go in in any order and come out in one fixed order. Zero flags gives its own word
    // rather than an empty string.
    for (const Case c : {Case{0, "nenhum"}, Case{B::stationary, "stationary"},
                         Case{B::ignoresCycle | B::canJoinAllSpaces, "canJoinAllSpaces+ignoresCycle"},
                         Case{B::ignoresCycle | B::stationary | B::fullScreenAuxiliary | B::canJoinAllSpaces,
                              "canJoinAllSpaces+fullScreenAuxiliary+stationary+ignoresCycle"}}) {
        EXPECT_EQ(KeloPanel::describe(c.flags), c.text) << c.flags;
    }
    // The panel is unmanaged, so it has all four; the same window managed would have none.
    EXPECT_EQ(controller_.collectionBehaviourDescription(),
              "canJoinAllSpaces+fullScreenAuxiliary+stationary+ignoresCycle");
    // Clearing the bypass-window-manager hint makes the window managed, and its description then
    // lists no flags.
    KeloPanel managed;
    managed.setWindowFlag(Qt::X11BypassWindowManagerHint, false);
    EXPECT_EQ(managed.collectionBehaviourDescription(), "nenhum");
}

}  // namespace
}  // namespace kelo
