/*
 * Checks the notch geometry on screens built from plain numbers. It covers the height rule with
 * its clamps, the centred rectangle on narrow and offset screens, when the housing gap wins over
 * the virtual box, and which frames count as usable.
 */
#include "core/island/VirtualNotch.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A screen without a housing whose menu bar is `menuBar` points tall.
ScreenMetrics plainScreen(double width, double height, double menuBar) {
    // Frame and visible frame share the bottom edge, so the menu-bar strip is exactly menuBar;
    // there is no safe area and there are no auxiliary areas.
    return {{0, 0, width, height}, {0, 0, width, height - menuBar}, 0, std::nullopt, std::nullopt, std::nullopt};
}

TEST(VirtualNotchTest, HeightFromSafeAreaOrMenuBar) {
    struct Case {
        const char* name;
        ScreenMetrics screen;
        double expected;
    };
    ScreenMetrics safe = plainScreen(1512, 982, 24);
    safe.safeAreaTop = 37;
    ScreenMetrics lowSafe = plainScreen(1512, 982, 24);
    lowSafe.safeAreaTop = 10;
    const Case cases[] = {
        {"menu bar 24", plainScreen(1512, 982, 24), 24},
        {"menu bar 28", plainScreen(1512, 982, 28), 28},
        {"menu bar 40 clamps to 32", plainScreen(1512, 982, 40), 32},
        {"menu bar 18 clamps to 24", plainScreen(1512, 982, 18), 24},
        {"no menu bar", plainScreen(1512, 982, 0), 24},
        {"menu bar over 60", plainScreen(1512, 982, 70), 24},
        {"safe area 37 clamps to 32", safe, 32},
        {"safe area 10 clamps to 24", lowSafe, 24},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VirtualNotch::height(c.screen), c.expected) << c.name;
}

TEST(VirtualNotchTest, RectIsCentredOnTheTopEdge) {
    // x: 756 − 92.5 = 663.5; y: 982 − 24 = 958.
    EXPECT_EQ(VirtualNotch::rect(plainScreen(1512, 982, 24)), (Rect{663.5, 958, 185, 24}));
    ScreenMetrics safe = plainScreen(1512, 982, 24);
    safe.safeAreaTop = 37;
    // 37 clamps to 32, so y = 982 − 32 = 950.
    EXPECT_EQ(VirtualNotch::rect(safe), (Rect{663.5, 950, 185, 32}));
    // A narrow screen: 100 − 16 = 84 wide.
    EXPECT_EQ(VirtualNotch::rect(plainScreen(100, 500, 24)), (Rect{8, 476, 84, 24}));
    // Never narrower than 1 point.
    EXPECT_DOUBLE_EQ(VirtualNotch::rect(plainScreen(10, 500, 24)).width(), 1);
    // A screen above and left of the main one.
    const ScreenMetrics offset{{-1920, 982, 1920, 1080}, {-1920, 982, 1920, 1052}, 0, {}, {}, {}};
    // The frame top is 982 + 1080 = 2062 and the strip is 2062 − 2034 = 28; x: −960 − 92.5 =
    // −1052.5; y: 2062 − 28 = 2034.
    EXPECT_EQ(VirtualNotch::rect(offset), (Rect{-1052.5, 2034, 185, 28}));
}

TEST(VirtualNotchTest, EffectiveRectNeedsBothAuxiliaryAreas) {
    ScreenMetrics housing{{0, 0, 1512, 982},     {0, 0, 1512, 950},       32,
                          Rect{0, 950, 660, 32}, Rect{852, 950, 660, 32}, std::nullopt};
    // The gap is 852 − 660 = 192 wide, at y = 982 − 32 = 950.
    EXPECT_EQ(VirtualNotch::effectiveRect(housing), (Rect{660, 950, 192, 32}));

    ScreenMetrics oneSide = housing;
    oneSide.auxTopRight.reset();
    EXPECT_EQ(VirtualNotch::effectiveRect(oneSide), VirtualNotch::rect(oneSide));

    ScreenMetrics overlapping = housing;
    overlapping.auxTopRight = Rect{600, 950, 912, 32};
    // 600 − 660 = −60 leaves no gap, so the virtual rectangle is used.
    EXPECT_EQ(VirtualNotch::effectiveRect(overlapping), VirtualNotch::rect(overlapping));
}

TEST(VirtualNotchTest, UsabilityOfACollapsedFrame) {
    const Rect screen{0, 0, 1512, 982};
    struct Case {
        const char* name;
        Rect rect;
        bool usable;
    };
    // The grown frame tops out at 983: a 32-high rect at y 951 ends there, while one at 952 ends
    // at 984 and fails; x −2 is left of the grown edge at −1.
    const Case cases[] = {
        {"touches the top edge", {660, 950, 192, 32}, true},
        {"one point above the top", {660, 951, 192, 32}, true},
        {"two points above the top", {660, 952, 192, 32}, false},
        {"half a point high", {660, 950, 192, 0.5}, false},
        {"one by one", {0, 0, 1, 1}, true},
        {"infinite origin", {-kInfinity, 950, 192, 32}, false},
        {"null", Rect::null(), false},
        {"left of the screen", {-2, 950, 192, 32}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(VirtualNotch::isUsable(c.rect, screen), c.usable) << c.name;
}

}  // namespace
}  // namespace kelo
