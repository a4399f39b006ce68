/*
 * Checks Rect's edge-case rules: negative sizes read through the standardised form, and null is
 * kept apart from empty. The infinite rectangle must match exactly. Touching edges give an empty
 * intersection, and the half-open and closed containment tests differ on the maximum edges.
 * Descriptions print either the raw fields or the standardised ones.
 */
#include "core/support/Geometry.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(RectTest, NegativeSizesReadFromTheStandardisedForm) {
    const Rect r{10, 20, -4, -6};
    // Flipping x: 10 + (-4) = 6. Flipping y: 20 + (-6) = 14.
    EXPECT_EQ(r.standardized(), (Rect{6, 14, 4, 6}));
    EXPECT_DOUBLE_EQ(r.minX(), 6);
    EXPECT_DOUBLE_EQ(r.maxX(), 10);
    EXPECT_DOUBLE_EQ(r.minY(), 14);
    EXPECT_DOUBLE_EQ(r.maxY(), 20);
    EXPECT_DOUBLE_EQ(r.midX(), 8);
    EXPECT_DOUBLE_EQ(r.width(), 4);
    EXPECT_DOUBLE_EQ(r.height(), 6);
    // The raw size is kept; equality compares the standardised forms.
    EXPECT_DOUBLE_EQ(r.size.width, -4);
    EXPECT_EQ(r, (Rect{6, 14, 4, 6}));
}

TEST(RectTest, NullIsEmptyButEmptyIsNotNull) {
    EXPECT_TRUE(Rect::null().isNull());
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_DOUBLE_EQ(Rect::null().width(), 0);
    EXPECT_TRUE(std::isinf(Rect::null().minX()));

    const Rect zeroWidth{5, 5, 0, 10};
    EXPECT_FALSE(zeroWidth.isNull());
    EXPECT_TRUE(zeroWidth.isEmpty());
    EXPECT_FALSE((Rect{0, 0, 1, 1}).isEmpty());

    EXPECT_EQ(Rect::null(), Rect::null());
    // Rect{} is {0,0,0,0}: empty at the origin, but not null, so it differs from null.
    EXPECT_NE(Rect::null(), Rect{});
}

TEST(RectTest, InfiniteIsRecognisedAndContainsEverything) {
    EXPECT_TRUE(Rect::infinite().isInfinite());
    // Only the exact -max/2 origin and max size count as infinite, so a huge finite rectangle does
    // not.
    EXPECT_FALSE((Rect{0, 0, 1e300, 1e300}).isInfinite());
    EXPECT_TRUE(Rect::infinite().contains({1e300, -1e300}));
    // Every edge of the infinite rectangle lies outside the other's, so the intersection is the
    // other rectangle unchanged.
    EXPECT_EQ(Rect::infinite().intersection({1, 2, 3, 4}), (Rect{1, 2, 3, 4}));
}

TEST(RectTest, IntersectionOfTouchingRectanglesIsEmptyNotNull) {
    const Rect left{0, 0, 10, 10};
    const Rect right{10, 0, 10, 10};
    const Rect touching = left.intersection(right);
    EXPECT_FALSE(touching.isNull());
    EXPECT_EQ(touching, (Rect{10, 0, 0, 10}));
    EXPECT_FALSE(left.intersects(right));

    // x1 = 11 exceeds x2 = 10, so the gap gives null rather than empty.
    EXPECT_TRUE(left.intersection({11, 0, 5, 5}).isNull());
    EXPECT_TRUE(left.intersection(Rect::null()).isNull());
    // y1 = max(0, -5) = 0 and y2 = min(10, 5) = 5, giving a height of 5.
    EXPECT_EQ(left.intersection({5, -5, 10, 10}), (Rect{5, 0, 5, 5}));
    EXPECT_TRUE(left.intersects({5, -5, 10, 10}));
    // A NaN edge never yields an area.
    EXPECT_TRUE(left.intersection({kNaN, 0, 5, 5}).isNull());
}

TEST(RectTest, UnionIgnoresNullButNotEmpty) {
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.unionWith(Rect::null()), a);
    EXPECT_EQ(Rect::null().unionWith(a), a);
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());
    // An empty rectangle still pulls the bounds to its position.
    EXPECT_EQ(a.unionWith({20, 20, 0, 0}), (Rect{0, 0, 20, 20}));
    // {-5,5,10,-10} standardises to {-5,-5,10,10}. The union then spans -5 to 10 on each axis.
    EXPECT_EQ(a.unionWith({-5, 5, 10, -10}), (Rect{-5, -5, 15, 15}));
}

TEST(RectTest, InsetAndOffset) {
    const Rect a{0, 0, 10, 10};
    EXPECT_EQ(a.insetBy(2, 3), (Rect{2, 3, 6, 4}));
    EXPECT_EQ(a.insetBy(-2, -2), (Rect{-2, -2, 14, 14}));
    // An inset of exactly half the size leaves a zero-size rectangle, which is kept rather than
    // nulled.
    EXPECT_EQ(a.insetBy(5, 5), (Rect{5, 5, 0, 0}));
    EXPECT_TRUE(a.insetBy(6, 0).isNull());
    EXPECT_TRUE(Rect::null().insetBy(-1, -1).isNull());
    EXPECT_EQ(a.offsetBy(3, -4), (Rect{3, -4, 10, 10}));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
}

TEST(RectTest, HalfOpenAndClosedContainment) {
    const Rect r{0, 0, 10, 10};
    struct Case {
        Point p;
        bool halfOpen;
        bool closed;
    };
    // Points on the maximum edges split the two tests: half-open excludes them, closed includes
    // them. Points beyond any edge fail both.
    const Case cases[] = {
        {{0, 0}, true, true},    {{5, 5}, true, true},      {{10, 5}, false, true},    {{5, 10}, false, true},
        {{10, 10}, false, true}, {{-0.1, 5}, false, false}, {{5, 10.1}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(r.contains(c.p), c.halfOpen) << c.p.x << "," << c.p.y;
        EXPECT_EQ(r.containsIncludingEdges(c.p), c.closed) << c.p.x << "," << c.p.y;
    }
    EXPECT_FALSE(Rect::null().containsIncludingEdges({0, 0}));
    // A zero-width rectangle has minX == maxX = 0. The half-open test needs x < 0 and fails, while
    // the closed test accepts x == 0.
    EXPECT_FALSE((Rect{0, 0, 0, 10}).contains({0, 5}));
    EXPECT_TRUE((Rect{0, 0, 0, 10}).containsIncludingEdges({0, 5}));
}

TEST(RectTest, DescriptionLikeThePlatformsLogLines) {
    EXPECT_EQ(description({0, 0, 1512, 982}), "(0.0, 0.0, 1512.0, 982.0)");
    EXPECT_EQ(description({-1920, 24.5, 1920, 1080}), "(-1920.0, 24.5, 1920.0, 1080.0)");
    // As given, or as the rectangle it covers.
    EXPECT_EQ(description({100, 50, -100, -50}), "(100.0, 50.0, -100.0, -50.0)");
    // 100 + (-100) = 0 and 50 + (-50) = 0, so the covered rectangle starts at the origin.
    EXPECT_EQ(describeRect({100, 50, -100, -50}), "(0.0, 0.0, 100.0, 50.0)");
    EXPECT_EQ(describeRect({860, 1048, 200, 32}), "(860.0, 1048.0, 200.0, 32.0)");
}

}  // namespace
}  // namespace kelo
