// The snap of a dropped window, tick by tick.
#include "Kelo/split/testing/SplitDragFixture.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using namespace kelo::testing;
using Kind = GlobalPointerMonitor::EventKind;

// The fixture supplies the controller `c_`, the fake window access `access_`, `scheduler_`, the
// main executor `main_`, `log_` and `events_`; every test here snaps the same window to the left
// half {0, 0, 720, 875}.
class SplitSnapTest : public SplitDragTest {};

// With reduce motion, `snap` skips reading the start frame and makes one `apply`, which the fake
// records as position, size, position. Advancing a full second afterwards adds no write, so no
// tick was ever scheduled.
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

// Without reduce motion, `snap` reads the window's position and size and starts ticking at
// `snapFPS`. The last three writes are the final `apply` from `finishSnapNow`, and they leave the
// window exactly on the target.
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

// The 24 and 25 point cases bracket `snapTolerance`: only a read-back farther than the tolerance
// counts as resisting. The unreadable case would land 200 points off, but with no read-back it
// never counts as resisting.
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
        // The position is made unreadable only after `snap` has read the start frame. Without a
        // readable start, `snap` would fall through to its one-time apply and never animate.
        if (std::string(k.name) == "cannot be read back") {
            FakeSplitWindowAccess::Window unreadable = k.window;
            unreadable.positionUnreadable = true;
            access_->setWindow(windowID, unreadable);
        }
        runSnap();
        const auto kinds = access_->writeKinds();
        const auto frames = std::count(kinds.begin(), kinds.end(), "frame-position");
        // Frame writes are recorded as "frame-position", so counting "size" counts the target
        // applies alone.
        const auto applies = std::count(kinds.begin(), kinds.end(), "size");
        EXPECT_EQ(applies, 1) << "the target applied once";
        if (k.resisting) {
            // A resisting write's completion calls `finishSnapNow`, which bumps `snapTimer_`, so
            // every later tick returns at its token check.
            EXPECT_EQ(frames, 1) << "stopped at the first frame";
            EXPECT_EQ(log_->count("split", k.logged), 1) << lines();
        } else {
            EXPECT_GT(frames, 5);
            EXPECT_EQ(log_->count("split", "resistindo"), 0);
        }
        EXPECT_EQ(log_->count("split", "encaixe final: AX setAttribute ok="), 1);
    }
}

// The second `snap` calls `finishSnapNow` first. That queues the first window's target apply on
// the AX queue ahead of the second window's reads.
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
    // Both indices start past the end, so a missing write makes the comparison below fail.
    std::size_t firstTarget = writes.size(), secondStart = writes.size();
    for (std::size_t i = 0; i < writes.size(); ++i) {
        if (writes[i].window == windowID && writes[i].kind == "size") firstTarget = std::min(firstTarget, i);
        if (writes[i].window == second) secondStart = std::min(secondStart, i);
    }
    EXPECT_LT(firstTarget, secondStart);
    EXPECT_EQ(access_->frameOf(windowID), (Rect{0, 0, 720, 875}));
    EXPECT_EQ(access_->frameOf(second), (Rect{720, 0, 720, 875}));
}

// The expectations match `abandonSnap`: the snap stops where it is, with no final apply and no
// "encaixe final" log line.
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

// Once the window is destroyed, writes fail and the final apply logs ok=false with no position
// read.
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
    // Here the window is already gone when `snap` reads it, so `snap` skips the animation and
    // makes its one apply.
    c_->snap(windowID, {0, 0, 720, 875});
    c_->settle(main_);
    EXPECT_EQ(log_->count("split", "encaixe de uma vez (reduzir movimento=false): AX setAttribute ok=false"), 1);
}

// The press lands far from the window (2000, 2000 in AX space). The running snap must still end,
// with the window left on its target.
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
