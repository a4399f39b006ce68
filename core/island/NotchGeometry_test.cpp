/*
 * Checks the notch outline maths case by case. The tests cover the radii table, clamping radii
 * against a size, the key points of a 200 × 32 outline and of a negative one, the window frame
 * inside a 1512 × 982 screen, and both content inset variants. Table-driven cases stream their
 * inputs or name into the failure message, so a broken row can be found.
 */
#include "core/island/NotchGeometry.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

// Infinity and NaN feed the rows that check non-finite radii, sizes and insets.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(NotchGeometryTest, RadiiPerStyleAndState) {
    EXPECT_EQ(NotchGeometry::radii(ShellStyle::notch, false), (NotchRadii{6, 14}));
    EXPECT_EQ(NotchGeometry::radii(ShellStyle::notch, true), (NotchRadii{19, 24}));
    EXPECT_EQ(NotchGeometry::radii(ShellStyle::pill, false), (NotchRadii{4, 10}));
    EXPECT_EQ(NotchGeometry::radii(ShellStyle::pill, true), (NotchRadii{10, 22}));
}

TEST(NotchGeometryTest, ClampingScalesBothRadiiToTheLimit) {
    // 60 × 30: limit min(30, 30) = 30 < 19 + 24, so both scale by 30/43.
    const NotchRadii r = NotchGeometry::clamped({60, 30}, 19, 24);
    EXPECT_DOUBLE_EQ(r.top, 19.0 * 30 / 43);
    EXPECT_DOUBLE_EQ(r.bottom, 24.0 * 30 / 43);
    // The scaled pair fills the 30-point limit exactly.
    EXPECT_DOUBLE_EQ(r.top + r.bottom, 30);

    struct Case {
        Size size;
        double top, bottom;
        NotchRadii expected;
    };
    // Each row holds a size, the raw top and bottom radii, and the radii expected after clamping.
    const Case cases[] = {
        {{200, 32}, 6, 14, {6, 14}},  // fits: unchanged
        {{200, 32}, -3, 14, {0, 14}},  // negative counts as 0
        {{200, 32}, kInf, 14, {0, 14}},  // so does infinity
        {{200, 32}, 6, kNaN, {6, 0}},  // and NaN
        {{-10, 32}, 6, 14, {0, 0}},  // negative width: limit 0
        {{200, kNaN}, 6, 14, {0, 0}},  // NaN height: limit 0
        {{200, 32}, 0, 0, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NotchGeometry::clamped(c.size, c.top, c.bottom), c.expected)
            << c.size.width << "x" << c.size.height << " " << c.top << "/" << c.bottom;
    }
}

TEST(NotchGeometryTest, KeyPointsOfTheWorkedRectangle) {
    // Radii 6 and 14 fit 200 × 32 unchanged, so every point reads straight off w, h, 6 and 14.
    const NotchKeyPoints p = NotchGeometry::keyPoints({200, 32}, 6, 14);
    EXPECT_EQ(p.start, (Point{0, 0}));
    EXPECT_EQ(p.leftEarEnd, (Point{6, 6}));
    EXPECT_EQ(p.leftEarControl, (Point{6, 0}));
    EXPECT_EQ(p.leftBodyBottom, (Point{6, 18}));
    EXPECT_EQ(p.bottomLeftEnd, (Point{20, 32}));
    EXPECT_EQ(p.bottomLeftControl, (Point{6, 32}));
    EXPECT_EQ(p.bottomRightStart, (Point{180, 32}));
    EXPECT_EQ(p.rightBodyBottom, (Point{194, 18}));
    EXPECT_EQ(p.bottomRightControl, (Point{194, 32}));
    EXPECT_EQ(p.rightBodyTop, (Point{194, 6}));
    EXPECT_EQ(p.rightEarEnd, (Point{200, 0}));
    EXPECT_EQ(p.rightEarControl, (Point{194, 0}));
}

TEST(NotchGeometryTest, KeyPointsOfANegativeRectangleCollapse) {
    // Negative width and height clamp to 0 and zero the radii, so each checked point lands on the
    // origin.
    const NotchKeyPoints p = NotchGeometry::keyPoints({-50, -10}, 6, 14);
    for (const Point& point : {p.start, p.leftEarEnd, p.leftBodyBottom, p.bottomLeftEnd, p.bottomRightStart,
                               p.rightBodyBottom, p.rightBodyTop, p.rightEarEnd}) {
        EXPECT_EQ(point, (Point{0, 0}));
    }
}

TEST(NotchGeometryTest, WindowFrameMakesRoomForTheEarsInsideTheScreen) {
    const Rect screen{0, 0, 1512, 982};
    struct Case {
        const char* name;
        Rect body;
        double radius;
        Rect expected;
    };
    // Centred: 660 − 6 = 654 and 192 + 12 = 204. The left-edge row is pushed from −3 to 0, and the
    // right-edge row is pulled from 1404 to 1400 so its 112 width ends at 1512.
    const Case cases[] = {
        {"centred", {660, 950, 192, 32}, 6, {654, 950, 204, 32}},
        {"near the left edge", {3, 950, 100, 32}, 6, {0, 950, 112, 32}},
        {"near the right edge", {1410, 950, 100, 32}, 6, {1400, 950, 112, 32}},
        {"wider than the screen", {-100, 662, 1800, 320}, 19, {0, 662, 1512, 320}},
        {"negative radius", {660, 950, 192, 32}, -4, {660, 950, 192, 32}},
        {"infinite radius", {660, 950, 192, 32}, kInf, {660, 950, 192, 32}},
    };
    for (const auto& c : cases) {
        // The body's vertical extent passes through unchanged; only x and width vary.
        EXPECT_EQ(NotchGeometry::windowFrame(c.body, c.radius, screen), c.expected) << c.name;
    }
}

TEST(NotchGeometryTest, ContentInsets) {
    // Sides 19 + 12 = 31, bottom 0.75 × 24 = 18.
    EXPECT_EQ(NotchGeometry::contentInsets({19, 24}, 36), (NotchInsets{36, 31, 18, 31}));
    // A negative top inset becomes 0; the bottom, 0.75 × 14 = 10.5, rises to 12.
    EXPECT_EQ(NotchGeometry::contentInsets({6, 14}, -5), (NotchInsets{0, 18, 12, 18}));
    // Negative radii fall back to the bare padding on every side.
    EXPECT_EQ(NotchGeometry::contentInsets({-1, -1}, 10), (NotchInsets{10, 12, 12, 12}));
    // Sides 19 + 7 = 26, with the fixed dense bottom of 8.
    EXPECT_EQ(NotchGeometry::denseContentInsets({19, 24}, 36), (NotchInsets{36, 26, 8, 26}));
    // A NaN top inset becomes 0, and the negative radius leaves the bare 7-point side.
    EXPECT_EQ(NotchGeometry::denseContentInsets({-1, 24}, kNaN), (NotchInsets{0, 7, 8, 7}));
}

}  // namespace
}  // namespace kelo
