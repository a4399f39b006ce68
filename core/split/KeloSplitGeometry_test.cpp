/*
 * Checks the layout table against its raw strings, titles and unit rects, then the geometry
 * functions with worked numbers. These cover odd widths, the centred minimums, the rounding of
 * halves, standardising negative sizes, NaN inputs to anchor and easeOut, unclamped interpolation
 * and the round trip of the coordinate flips.
 */
#include "core/split/KeloSplitGeometry.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using KeloSplitGeometry::frame;

// One shared quiet NaN for the anchor and easing cases that must fall back to defaults.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(KeloSplitLayoutTest, RawValuesTitlesAndShapesInTrayOrder) {
    struct Case {
        KeloSplitLayout layout;
        const char* raw;
        const char* title;
        Rect unit;
    };
    const Case cases[] = {
        {KeloSplitLayout::leftHalf, "leftHalf", "Metade esquerda", {0, 0, 0.5, 1}},
        {KeloSplitLayout::rightHalf, "rightHalf", "Metade direita", {0.5, 0, 0.5, 1}},
        {KeloSplitLayout::maximize, "maximize", "Tela cheia", {0, 0, 1, 1}},
        {KeloSplitLayout::centered, "centered", "Centralizada", {0.25, 0.2, 0.5, 0.6}},
    };
    // Indexing by i also checks that allSplitLayouts lists the layouts in the table's order.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(allSplitLayouts[i], c.layout);
        EXPECT_EQ(toString(c.layout), c.raw);
        EXPECT_EQ(splitLayoutFromString(c.raw), c.layout);
        EXPECT_EQ(title(c.layout), c.title);
        EXPECT_EQ(unitRect(c.layout), c.unit);
    }
    // Parsing is exact: a different case, a trailing blank or another spelling all read as
    // nothing.
    for (const char* other : {"", "LeftHalf", "leftHalf ", "centre", "maximise"}) {
        EXPECT_EQ(splitLayoutFromString(other), std::nullopt) << other;
    }
}

TEST(KeloSplitGeometryTest, LayoutFramesInTheVisibleFrame) {
    struct Case {
        KeloSplitLayout layout;
        Rect visible;
        Rect expected;
    };
    // For the centred 1440 × 875 case: width max(720, 640) = 720 and height max(525, 420) = 525;
    // then x = round(720 − 360) = 360 and y = round(462.5 − 262.5) = 200.
    const Case cases[] = {
        // Floored halves: an odd width leaves the middle column free.
        {KeloSplitLayout::leftHalf, {0, 25, 1441, 875}, {0, 25, 720, 875}},
        {KeloSplitLayout::rightHalf, {0, 25, 1441, 875}, {721, 25, 720, 875}},
        {KeloSplitLayout::leftHalf, {1920, 0, 1920, 1050}, {1920, 0, 960, 1050}},
        {KeloSplitLayout::rightHalf, {1920, 0, 1920, 1050}, {2880, 0, 960, 1050}},
        {KeloSplitLayout::centered, {0, 25, 1440, 875}, {360, 200, 720, 525}},
        // The minimums 640 × 420 give way to a smaller visible frame.
        {KeloSplitLayout::centered, {0, 0, 600, 400}, {0, 0, 600, 400}},
        // A frame between: the minimums win over the fractions.
        {KeloSplitLayout::centered, {0, 0, 1000, 600}, {180, 90, 640, 420}},
        // Rounded, halves away from zero: 326.5 gives 327 (neither floor nor round-to-even).
        {KeloSplitLayout::centered, {0, 0, 1306, 801}, {327, 160, 653, 481}},
        {KeloSplitLayout::maximize, {0, 25, 1440, 875}, {0, 25, 1440, 875}},
        // Given with a negative size: standardised first.
        {KeloSplitLayout::maximize, {1440, 900, -1440, -875}, {0, 25, 1440, 875}},
        {KeloSplitLayout::leftHalf, {1441, 25, -1441, 875}, {0, 25, 720, 875}},
    };
    for (const Case& c : cases) {
        const Rect r = frame(c.layout, c.visible);
        // Origin and size are compared separately, so a failure shows which part is off.
        EXPECT_EQ(r.origin, c.expected.origin) << toString(c.layout) << " of " << description(c.visible);
        EXPECT_EQ(r.size, c.expected.size) << toString(c.layout) << " of " << description(c.visible);
    }
}

TEST(KeloSplitGeometryTest, AnchorTouchesTheTopCentre) {
    struct Case {
        Rect screen;
        double notchWidth;
        double topHeight;
        Rect expected;
    };
    // For the first case, width 200 centred on midX 756 gives x 656, and height 24 hung from maxY
    // 982 gives y 958; with notch 180 and top 32, x is 666 and y is 950.
    const Case cases[] = {
        {{0, 0, 1512, 982}, 0, 0, {656, 958, 200, 24}},
        {{0, 0, 1512, 982}, 180, 32, {666, 950, 180, 32}},
        {{0, 0, 1512, 982}, -5, 24, {656, 958, 200, 24}},  // exactly 24 is the minimum itself
        {{1920, 0, 1920, 1080}, 0, 30.5, {2780, 1049.5, 200, 30.5}},  // not rounded
        // What is not a number takes the pill's width and the minimum height.
        {{0, 0, 1512, 982}, nan, nan, {656, 958, 200, 24}},
    };
    for (const Case& c : cases) {
        const Rect a = KeloSplitGeometry::anchor(c.screen, c.notchWidth, c.topHeight);
        EXPECT_EQ(a.origin, c.expected.origin) << description(c.screen) << " " << c.notchWidth;
        EXPECT_EQ(a.size, c.expected.size) << description(c.screen) << " " << c.notchWidth;
    }
}

TEST(KeloSplitGeometryTest, EaseOutAndInterpolation) {
    // 0.5 gives 1 − 0.5³ = 0.875; −0.5 and NaN take u = 1 and give 0; 1.5 is clamped to 1.
    const std::pair<double, double> ease[] = {
        {0, 0}, {0.5, 0.875}, {1, 1}, {1.5, 1}, {-0.5, 0}, {nan, 0}, {0.25, 1 - 0.75 * 0.75 * 0.75}};
    // EXPECT_DOUBLE_EQ tolerates the rounding in the cubic.
    for (auto [t, expected] : ease) EXPECT_DOUBLE_EQ(KeloSplitGeometry::easeOut(t), expected) << t;

    const Rect from{0, 0, 100, 50};
    const Rect to{100, 200, 300, 150};
    EXPECT_EQ(KeloSplitGeometry::interpolate(from, to, 0), from);
    EXPECT_EQ(KeloSplitGeometry::interpolate(from, to, 1), to);
    // At t = 0.25 each field moves a quarter of the way: x 0→25, y 0→50, width 100→150, height
    // 50→75.
    EXPECT_EQ(KeloSplitGeometry::interpolate(from, to, 0.25), (Rect{25, 50, 150, 75}));
    // Not clamped: a spring's overshoot passes through.
    EXPECT_EQ(KeloSplitGeometry::interpolate(from, to, 1.5), (Rect{150, 300, 400, 200}));
}

TEST(KeloSplitGeometryTest, FlipsBetweenTheTwoSpacesAreTheirOwnInverse) {
    const Rect leftHalf{0, 25, 720, 875};
    // With primary height 900, y becomes 900 − (25 + 875) = 0.
    EXPECT_EQ(KeloSplitGeometry::cocoaToAX(leftHalf, 900), (Rect{0, 0, 720, 875}));
    EXPECT_EQ(KeloSplitGeometry::axToCocoa(Rect{0, 0, 720, 875}, 900), leftHalf);
    const Rect second{1920, 100, 800, 600};  // a screen to the right, below the primary's top
    EXPECT_EQ(KeloSplitGeometry::axToCocoa(KeloSplitGeometry::cocoaToAX(second, 1080), 1080), second);
    // A point flips on its own: 1080 − 880 = 200.
    EXPECT_EQ(KeloSplitGeometry::cocoaPointToAX({100, 880}, 1080), (Point{100, 200}));
    EXPECT_EQ(KeloSplitGeometry::cocoaPointToAX({5, -20}, 0), (Point{5, 20}));  // no screen: primary height 0
}

}  // namespace
}  // namespace kelo
