#include "Kelo/platform/QtScreenSpace.hpp"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace kelo
