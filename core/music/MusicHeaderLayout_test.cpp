/*
 * Checks the header plan against a table of artwork shapes and row widths covering each threshold
 * and each non-finite or negative row width. It also checks which aspect ratios count as wide,
 * that plan equality notices the smallest change in any field, and that the constants add up to
 * the tested thresholds.
 */
#include "core/music/MusicHeaderLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kelo {
namespace {

constexpr double kHeaderNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kHeaderInf = std::numeric_limits<double>::infinity();
using C = MusicControlsPlacement;
using T = MusicTitlePlacement;

// Expected covers: 72 high, and 72 × 16/9 = 128 wide for 16:9 artwork.
const CoverLayoutSize square{72, 72, CoverAspect::square};
const CoverLayoutSize wide{128, 72, CoverAspect::wide16x9};

TEST(MusicHeaderLayoutTest, ThresholdsOfTheRowWidth) {
    struct Case {
        double imageWidth;
        double imageHeight;
        double rowWidth;
        MusicHeaderPlan expected;
    };
    for (const Case& c : {
             // Each threshold appears as a pair of rows just above and below it; a row width of 0,
             // −1, NaN or infinity keeps everything on one row.
             Case{0, 0, 0, {square, C::beside, T::besideCover}},
             Case{600, 600, 356, {square, C::beside, T::besideCover}},
             Case{600, 600, 355.9, {square, C::below, T::besideCover}},
             Case{600, 600, 100, {square, C::below, T::besideCover}},  // a square cover keeps the title beside it
             Case{1920, 1080, 0, {wide, C::beside, T::besideCover}},
             Case{1920, 1080, 412, {wide, C::beside, T::besideCover}},
             Case{1920, 1080, 411, {wide, C::below, T::besideCover}},
             Case{1920, 1080, 290, {wide, C::below, T::besideCover}},
             Case{1920, 1080, 289, {wide, C::below, T::belowCover}},
             Case{1920, 1080, 128, {wide, C::below, T::belowCover}},
             Case{1920, 1080, 100, {{100, 56.25, CoverAspect::wide16x9}, C::below, T::belowCover}},
             Case{1920, 1080, -1, {wide, C::beside, T::besideCover}},  // like an unmeasured row
             Case{1920, 1080, kHeaderNaN, {wide, C::beside, T::besideCover}},
             Case{1920, 1080, kHeaderInf, {wide, C::beside, T::besideCover}},
         }) {
        SCOPED_TRACE(::testing::Message() << c.imageWidth << " x " << c.imageHeight << " in " << c.rowWidth);
        EXPECT_EQ(MusicHeaderLayout::plan(c.imageWidth, c.imageHeight, c.rowWidth), c.expected);
    }
}

TEST(MusicHeaderLayoutTest, TheWideRangeIncludesItsEnds) {
    // Ratios 1.6 and 1.9 are both wide, so the range includes its ends; 1.9 is compared with a
    // tolerance because 72 × 1.9 is not exact in binary.
    EXPECT_EQ(MusicHeaderLayout::plan(160, 100, 0).cover, (CoverLayoutSize{72 * 1.6, 72, CoverAspect::wide16x9}));
    EXPECT_EQ(MusicHeaderLayout::plan(190, 100, 0).cover.aspect, CoverAspect::wide16x9);
    EXPECT_NEAR(MusicHeaderLayout::plan(190, 100, 0).cover.width, 136.8, 1e-9);
    // Ratios just outside the range, or a non-finite side, fall back to the square cover.
    for (auto [w, h] : {std::pair{159.0, 100.0}, {191.0, 100.0}, {kHeaderNaN, 100.0}, {kHeaderInf, 100.0}, {100.0, kHeaderNaN}}) {
        EXPECT_EQ(MusicHeaderLayout::plan(w, h, 500).cover, square);
    }
}

TEST(MusicHeaderLayoutTest, PlansCompareEveryFieldExactly) {
    const MusicHeaderPlan a = MusicHeaderLayout::plan(1920, 1080, 500);
    MusicHeaderPlan b = a;
    EXPECT_EQ(a, b);
    // nextafter makes the smallest possible change to the width, proving the comparison is exact.
    b.cover.width = std::nextafter(b.cover.width, 1000.0);
    EXPECT_NE(a, b);
    b = a;
    b.controls = C::below;
    EXPECT_NE(a, b);
    b = a;
    b.title = T::belowCover;
    EXPECT_NE(a, b);
}

TEST(MusicHeaderLayoutTest, ConstantsAddUp) {
    // 28 + 10 + 34 + 10 + 28 = 110.
    EXPECT_EQ(MusicHeaderLayout::controlsWidth, 110);
    // A square cover keeps one row from 72 + 12 + 12 + 110 + 150.
    EXPECT_EQ(MusicHeaderLayout::coverHeight + 2 * MusicHeaderLayout::spacing + MusicHeaderLayout::controlsWidth +
                  MusicHeaderLayout::minTitleWidth,
              356);
    // Every value survives toString and back.
    for (C c : {C::beside, C::below}) EXPECT_EQ(musicControlsPlacementFromString(toString(c)), c);
    for (T t : {T::besideCover, T::belowCover}) EXPECT_EQ(musicTitlePlacementFromString(toString(t)), t);
}

}  // namespace
}  // namespace kelo
