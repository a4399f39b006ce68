/*
 * Table-driven tests for three small pieces: the window drag detector, the title-bar grab zone and
 * the log throttle. Each case builds a fresh value, feeds it positions, depths below the window's
 * top or times, and compares the answer with the expected one, so a change to a threshold shows up
 * as one failing case.
 */
#include "core/split/KeloLogThrottle.hpp"
#include "core/split/KeloWindowDragDetector.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(KeloWindowDragDetectorTest, ConfirmsAtThreePointsAndStaysConfirmed) {
    struct Case {
        std::optional<Point> start;
        std::optional<Point> now;
        bool confirms;
    };
    // The diagonal case moves by 2 and 2.5, a travel of sqrt(4 + 6.25) ≈ 3.20, past the 3-point
    // minimum; 102.9 stays 0.1 short. A missing origin at either end, or a NaN coordinate, is
    // expected never to confirm.
    const Case cases[] = {
        {Point{100, 100}, Point{103, 100}, true},  // exactly 3
        {Point{100, 100}, Point{102.9, 100}, false},
        {Point{100, 100}, Point{102, 102.5}, true},  // 3.2 along a diagonal
        {Point{100, 100}, Point{100, 100}, false},
        {std::nullopt, Point{200, 200}, false},  // no origin at the press
        {Point{100, 100}, std::nullopt, false},  // unreadable now
        {Point{100, 100}, Point{std::numeric_limits<double>::quiet_NaN(), 100}, false},
    };
    for (const Case& c : cases) {
        KeloWindowDragDetector d;
        d.begin(c.start);
        EXPECT_EQ(d.update(c.now), c.confirms);
        EXPECT_EQ(d.isDraggingWindow, c.confirms);
    }

    KeloWindowDragDetector d;
    d.begin(Point{0, 0});
    ASSERT_TRUE(d.update(Point{0, 5}));
    // Once confirmed, the answer no longer depends on the position read, even an unreadable one or
    // a return to the start.
    EXPECT_TRUE(d.update(std::nullopt)) << "a confirmed drag stays confirmed";
    EXPECT_TRUE(d.update(Point{0, 0}));
    d.end();
    // After end() the detector equals a default one, so the following update has no start origin
    // and cannot confirm.
    EXPECT_EQ(d, KeloWindowDragDetector{});
    EXPECT_FALSE(d.update(Point{50, 50}));
    // A new press clears the old confirmation.
    d.begin(Point{0, 0});
    ASSERT_TRUE(d.update(Point{10, 0}));
    // A second begin() clears the confirmation straight away, before any update.
    d.begin(Point{10, 0});
    EXPECT_FALSE(d.isDraggingWindow);
}

TEST(KeloSplitTitleBarTest, GrabZoneByDepthAndRole) {
    using KeloSplitTitleBar::isGrabZone;
    EXPECT_EQ(KeloSplitTitleBar::titleRoles(),
              (std::set<std::string>{"AXWindow", "AXToolbar", "AXTitleBar", "AXStaticText"}));
    struct Case {
        std::optional<std::string> role;
        double d;  // how far below the window's top the pointer is
        bool expected;
    };
    // All cases put the window's top at 300. Up to 40 below it any role grabs. From just past 40
    // down to 80 only AXWindow, AXToolbar and AXTitleBar grab; AXStaticText is a title role yet
    // does not. Past 80, or above the top, nothing grabs.
    const Case cases[] = {
        {"AXButton", 0, true},     {"AXButton", 30, true},      {"AXButton", 40, true},
        {std::nullopt, 40, true},  {"AXStaticText", 41, false}, {"AXToolbar", 41, true},
        {"AXButton", 50, false},   {"AXToolbar", 50, true},     {"AXWindow", 80, true},
        {"AXTitleBar", 80, true},  {"AXTitleBar", 80.5, false}, {"AXWindow", -1, false},
        {"AXToolbar", -1, false},  {"AXStaticText", -1, false}, {std::nullopt, -1, false},
        {std::nullopt, 50, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isGrabZone(c.role, 300 + c.d, 300.0), c.expected) << c.role.value_or("-") << " d=" << c.d;
    }
    // Without the window's top the role alone decides.
    EXPECT_TRUE(isGrabZone("AXStaticText", 500, std::nullopt));
    EXPECT_TRUE(isGrabZone("AXWindow", 500, std::nullopt));
    EXPECT_FALSE(isGrabZone("AXButton", 500, std::nullopt));
    EXPECT_FALSE(isGrabZone(std::nullopt, 500, std::nullopt));
    // A NaN pointer height falls in no depth band, so even a toolbar is refused.
    EXPECT_FALSE(isGrabZone("AXToolbar", std::numeric_limits<double>::quiet_NaN(), 300.0));
}

TEST(KeloLogThrottleTest, OncePerInterval) {
    KeloLogThrottle throttle(0.5);
    std::vector<bool> seen;
    // With a 0.5 interval, 0.0 logs. 0.3 is too soon. 0.5 is exactly one interval later and logs.
    // 0.6 and 0.99 are within 0.5 of that, and 1.0 logs again.
    for (double t : {0.0, 0.3, 0.5, 0.6, 0.99, 1.0}) seen.push_back(throttle.shouldLog(t));
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, false, true}));
    throttle.reset();
    // After reset the next call logs whatever the time, and the interval counts from that call:
    // 1.2 is only 0.1 later.
    EXPECT_TRUE(throttle.shouldLog(1.1)) << "a reset lets the next line through";
    EXPECT_FALSE(throttle.shouldLog(1.2));
}

}  // namespace
}  // namespace kelo
