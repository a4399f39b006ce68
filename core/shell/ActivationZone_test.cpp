/*
 * Tests the activation zone's geometry and edge handling, the entry tracker, the screen locator's
 * two passes, and KeloHoverSuppression's timing. The suppression tests drive begin, touch, end,
 * expiry, cooldown and re-arm with explicit timestamps, so no clock is involved.
 */
#include "core/shell/ActivationZone.hpp"
#include "core/shell/KeloHoverSuppression.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// A 1512×982 main screen at the origin, shared by the zone tests.
const Rect kScreen{0, 0, 1512, 982};

TEST(ActivationZoneTest, WorkedPillZone) {
    const ActivationZone zone = ActivationZone::make({656, 950, 200, 32}, kScreen);
    // Trace: 656−6=650, 856+6=862, 950−2=948, and the top 982+1=983 sits above the screen's own
    // top.
    EXPECT_EQ(zone.rect, (Rect{650, 948, 212, 35}));
    EXPECT_DOUBLE_EQ(zone.rect.maxY(), 983);
}

TEST(ActivationZoneTest, ClippedToTheScreenSides) {
    // At the left edge, max(−6, 0)=0 and the right is 206. At the right edge, min(1518, 1512)=1512
    // and the left is 1394, so the width is 118.
    EXPECT_EQ(ActivationZone::make({0, 950, 200, 32}, kScreen).rect, (Rect{0, 948, 206, 35}));
    EXPECT_EQ(ActivationZone::make({1400, 950, 112, 32}, kScreen).rect, (Rect{1394, 948, 118, 35}));
    // A panel left of the screen: the clipped width would be negative.
    const ActivationZone outside = ActivationZone::make({-300, 950, 100, 32}, kScreen);
    // Trace: left is max(−306, 0)=0 and right is min(−194, 1512)=−194, so the width clamps from
    // −194 to 0.
    EXPECT_DOUBLE_EQ(outside.rect.width(), 0);
    EXPECT_FALSE(outside.contains({0, 960}));
    // The bottom never goes below the screen.
    EXPECT_DOUBLE_EQ(ActivationZone::make({656, 0, 200, 32}, kScreen).rect.minY(), 0);
}

TEST(ActivationZoneTest, ContainsIncludesEveryEdge) {
    const ActivationZone zone = ActivationZone::make({656, 950, 200, 32}, kScreen);
    struct Case {
        Point p;
        bool inside;
    };
    // The top-right corner (862, 983) is inside because every edge is closed. Half a point beyond
    // any edge is outside.
    const Case cases[] = {
        {{862, 983}, true},  // top-right corner
        {{650, 948}, true},  // bottom-left corner
        {{862.5, 983}, false}, {{862, 983.5}, false}, {{649.5, 960}, false},
        {{700, 947.5}, false}, {{756, 982}, true},  // pushed against the screen's top
    };
    for (const auto& c : cases) EXPECT_EQ(zone.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(ZoneEntryTrackerTest, ReportsOnlyEntries) {
    ZoneEntryTracker tracker;
    const bool samples[] = {false, true, true, false, true};
    const bool entries[] = {false, true, false, false, true};
    // True only on the false→true steps, at indices 1 and 4. A repeated inside sample reports
    // nothing.
    for (std::size_t i = 0; i < std::size(samples); ++i) EXPECT_EQ(tracker.update(samples[i]), entries[i]) << i;
}

TEST(ScreenLocatorTest, HalfOpenFirstThenClosed) {
    // The frames touch at x=1512. (1512, 500) falls outside the first frame's half-open right edge
    // and inside the second frame's left edge.
    const std::vector<Rect> frames = {{0, 0, 1512, 982}, {1512, 0, 1920, 1080}};
    struct Case {
        Point p;
        std::optional<int> index;
    };
    const Case cases[] = {
        {{1512, 500}, 1},  // shared edge: the right-hand screen by the half-open rule
        {{1000, 982}, 0},  // top edge of the left screen: second pass
        {{2000, 1080}, 1},  // top edge of the topmost screen
        {{3432, 1080}, 1},  // its top-right corner
        {{-1, 0}, std::nullopt}, {{100, 1000}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ScreenLocator::index(c.p, frames), c.index) << c.p.x << "," << c.p.y;
    // With no frames, both passes find nothing.
    EXPECT_EQ(ScreenLocator::index({0, 0}, {}), std::nullopt);
}

KeloHoverSuppression coordinatorSuppression() {
    // The sanitising test shows the argument order: cooldown 0.3, timeout 10, re-arm distance 3.
    return KeloHoverSuppression(0.3, 10, 3);
}

TEST(KeloHoverSuppressionTest, InitializerSanitisesItsConstants) {
    // Negative and NaN cooldown or distance becomes 0, and a timeout under 0.1 or NaN becomes 0.1.
    const KeloHoverSuppression odd(-1, 0.01, std::nan(""));
    EXPECT_DOUBLE_EQ(odd.cooldown, 0);
    EXPECT_DOUBLE_EQ(odd.timeout, 0.1);
    EXPECT_DOUBLE_EQ(odd.rearmDistance, 0);
    const KeloHoverSuppression undefined(std::nan(""), std::nan(""), -2);
    EXPECT_DOUBLE_EQ(undefined.cooldown, 0);
    EXPECT_DOUBLE_EQ(undefined.timeout, 0.1);
    EXPECT_DOUBLE_EQ(undefined.rearmDistance, 0);
}

TEST(KeloHoverSuppressionTest, SilentDragTimesOutAtItsOwnMoment) {
    KeloHoverSuppression s = coordinatorSuppression();
    EXPECT_TRUE(s.begin(100));
    s.touch(105);
    EXPECT_TRUE(s.isSuppressed(114.9));
    EXPECT_FALSE(s.expireIfNeeded(114.9, Point{1, 1}));
    // Expiry is judged at 115.2 but records the end at the last touch plus the timeout,
    // 105+10=115.
    EXPECT_TRUE(s.expireIfNeeded(115.2, Point{500, 900}));
    EXPECT_FALSE(s.isActive);
    ASSERT_TRUE(s.endedAt.has_value());
    EXPECT_DOUBLE_EQ(*s.endedAt, 115);
    EXPECT_TRUE(s.needsRearm);
    // Suppression lasts until 115.3, the end plus the 0.3 cooldown. Hover then waits for a fresh
    // entry.
    EXPECT_FALSE(s.allowsHover(115.25));
    EXPECT_TRUE(s.isSuppressed(115.25));
    EXPECT_FALSE(s.isSuppressed(115.3));
    EXPECT_FALSE(s.allowsHover(115.3));  // still waiting for a re-arm
    s.noteFreshEntry(115.4);
    EXPECT_TRUE(s.allowsHover(115.4));
}

TEST(KeloHoverSuppressionTest, ActiveButSilentStaysSuppressedThroughTheCooldown) {
    KeloHoverSuppression s = coordinatorSuppression();
    s.begin(100);
    // With no touch, the cooldown counts from 110, the timeout moment. The limit is 110.3 even
    // though expireIfNeeded was never called.
    EXPECT_TRUE(s.isSuppressed(110.2));  // past the timeout, within the cooldown
    EXPECT_FALSE(s.isSuppressed(110.3));  // not expired yet, but the cooldown has run out
}

TEST(KeloHoverSuppressionTest, RearmNeedsAMoveBeyondTheDistanceAfterTheCooldown) {
    KeloHoverSuppression s = coordinatorSuppression();
    s.begin(10);
    EXPECT_TRUE(s.end(12, Point{500, 900}));
    // Within the cooldown no move re-arms, however far.
    s.noteMouse({0, 0}, 12.1);
    EXPECT_TRUE(s.needsRearm);
    struct Step {
        Point p;
        bool rearmed;
    };
    // Distances from the end point (500, 900) are about 2.83, exactly 3 and 3.5. Only a move
    // strictly beyond 3 re-arms.
    const Step steps[] = {{{502, 902}, false}, {{503, 900}, false}, {{503.5, 900}, true}};
    for (const auto& step : steps) {
        s.noteMouse(step.p, 13);
        EXPECT_EQ(!s.needsRearm, step.rearmed) << step.p.x << "," << step.p.y;
    }
    EXPECT_TRUE(s.allowsHover(13));
}

TEST(KeloHoverSuppressionTest, EndWithoutPointRearmsOnTheFirstMove) {
    KeloHoverSuppression s = coordinatorSuppression();
    s.begin(10);
    // With no end point, any move after the cooldown (11.3) re-arms.
    s.end(11, std::nullopt);
    s.noteMouse({0, 0}, 12);
    EXPECT_TRUE(s.allowsHover(12));
}

TEST(KeloHoverSuppressionTest, TouchAndEndRespectTheState) {
    KeloHoverSuppression s = coordinatorSuppression();
    // The copy lets the test check that touch and end on an idle suppression leave every field
    // unchanged.
    const KeloHoverSuppression idle = s;
    s.touch(50);
    EXPECT_EQ(s, idle);
    EXPECT_FALSE(s.end(50, Point{1, 1}));
    EXPECT_EQ(s, idle);

    s.begin(100);
    s.touch(105);
    // touch never moves lastEvent backwards. A second begin returns false but still refreshes
    // lastEvent.
    s.touch(103);
    EXPECT_DOUBLE_EQ(s.lastEvent, 105);
    EXPECT_FALSE(s.begin(106));  // already dragging
    EXPECT_DOUBLE_EQ(s.lastEvent, 106);
}

TEST(KeloHoverSuppressionTest, BeginClearsAnEarlierEnding) {
    KeloHoverSuppression s = coordinatorSuppression();
    s.begin(1);
    s.end(2, Point{3, 3});
    // A new drag clears the previous ending, its point and the pending re-arm.
    EXPECT_TRUE(s.begin(5));
    EXPECT_FALSE(s.endedAt.has_value());
    EXPECT_FALSE(s.endPoint.has_value());
    EXPECT_FALSE(s.needsRearm);
}

}  // namespace
}  // namespace kelo
