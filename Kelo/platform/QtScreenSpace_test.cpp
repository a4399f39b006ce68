#include "Kelo/platform/QtScreenSpace.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(QtScreenSpaceTest, MainScreenBottomLeftIsTheOrigin) {
    // A 1512 × 982 main screen at the desktop's origin.
    const QtScreenSpace space(QRectF(0, 0, 1512, 982));
    EXPECT_EQ(space.toScreenSpace(QRectF(0, 0, 1512, 982)), (Rect{0, 0, 1512, 982}));
    // The notch strip at the top of the screen.
    EXPECT_EQ(space.toScreenSpace(QRectF(660, 0, 192, 32)), (Rect{660, 950, 192, 32}));
    EXPECT_EQ(space.toScreenSpace(QPointF(10, 0)), (Point{10, 982}));
    EXPECT_EQ(space.toScreenSpace(QPointF(10, 982)), (Point{10, 0}));
}

TEST(QtScreenSpaceTest, ScreensAroundAMainScreenThatIsNotAtTheDesktopOrigin) {
    // Desktop: a 1920 × 1080 monitor on the left, the 1512 × 982 main screen to its right, tops aligned.
    const QtScreenSpace space(QRectF(1920, 0, 1512, 982));
    EXPECT_EQ(space.toScreenSpace(QRectF(1920, 0, 1512, 982)), (Rect{0, 0, 1512, 982}));
    EXPECT_EQ(space.toScreenSpace(QRectF(0, 0, 1920, 1080)), (Rect{-1920, -98, 1920, 1080}));
}

TEST(QtScreenSpaceTest, RoundTrips) {
    const QtScreenSpace space(QRectF(1920, 100, 1512, 982));
    const QRectF rects[] = {QRectF(0, 0, 1920, 1080), QRectF(2576.5, 100, 185, 24), QRectF(-300, 2000, 10, 1)};
    for (const QRectF& r : rects) EXPECT_EQ(space.toQt(space.toScreenSpace(r)), r);
    const Point p{-12.5, 400};
    EXPECT_EQ(space.toScreenSpace(space.toQt(p)), p);
    // A rectangle with a negative size converts in its standardised form.
    EXPECT_EQ(space.toScreenSpace(QRectF(10, 10, -10, -10)), space.toScreenSpace(QRectF(0, 0, 10, 10)));
}

TEST(QtScreenSpaceTest, WindowGeometryInWholePointsOrNone) {
    const QtScreenSpace space(QRectF(0, 0, 1920, 1080));
    // The split tray under a 32-point anchor: its top edge on the screen's top edge.
    EXPECT_EQ(space.toQtGeometry({590, 898, 740, 182}), QRect(590, 0, 740, 182));
    EXPECT_EQ(space.toQtGeometry({100.4, 1044.5, 199.6, 35.5}), QRect(100, 0, 200, 36));
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(space.toQtGeometry({nan, 0, 10, 10}), std::nullopt);
    EXPECT_EQ(space.toQtGeometry({0, 0, std::numeric_limits<double>::infinity(), 10}), std::nullopt);
    EXPECT_EQ(space.toQtGeometry({1e9, 0, 10, 10}), std::nullopt);
}

}  // namespace
}  // namespace kelo
