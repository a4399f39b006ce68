/*
 * Tests the cover frame rules. Wide covers are narrowed for a range of row widths, ratios at and
 * beyond the wide range and unusable sizes give squares, and an unusable height falls back to 84.
 * Aspect names must round-trip, the tile hue is traced by hand, and the tile colours are checked
 * for two hues.
 */
#include "core/artwork/CoverLayout.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(CoverLayoutTest, AWideCoverIsNarrowedToLeaveTheTextItsRoom) {
    struct Case {
        double rowWidth;
        CoverLayoutSize expected;
    };
    // 1600 × 900 at height 84, spacing 12, text 120.
    for (const Case& c : {
             // At 300 the room is 300 − 12 − 120 = 168, above the full width 149.33, so nothing
             // narrows. At 250 the room of 118 gives 118 × 9/16 = 66.375. At 150 the room of 18 is
             // raised to the height, giving 84 × 47.25.
             Case{300, {1600.0 / 900 * 84, 84, CoverAspect::wide16x9}},
             Case{250, {118, 66.375, CoverAspect::wide16x9}},
             Case{150, {84, 47.25, CoverAspect::wide16x9}},  // never narrower than its height
             Case{0, {1600.0 / 900 * 84, 84, CoverAspect::wide16x9}},  // no row: no narrowing
             Case{-10, {1600.0 / 900 * 84, 84, CoverAspect::wide16x9}},
             Case{nan, {1600.0 / 900 * 84, 84, CoverAspect::wide16x9}},
             Case{inf, {1600.0 / 900 * 84, 84, CoverAspect::wide16x9}},
         }) {
        SCOPED_TRACE(c.rowWidth);
        const CoverLayoutSize size = CoverLayout::size(1600, 900, 84, c.rowWidth, 12, 120);
        EXPECT_NEAR(size.width, c.expected.width, 1e-9);
        EXPECT_NEAR(size.height, c.expected.height, 1e-9);
        EXPECT_EQ(size.aspect, c.expected.aspect);
    }
    EXPECT_NEAR(CoverLayout::size(1600, 900, 84, 300, 12, 120).width, 149.33, 0.01);
}

TEST(CoverLayoutTest, RatiosOutsideTheWideRangeAndBadSizesGiveASquare) {
    struct Case {
        double width;
        double height;
        CoverAspect aspect;
    };
    // 160/100 and 190/100 are the inclusive ends, while 1.59 and 1.91 fall outside. −190 × −100
    // has a positive quotient but is refused because each side must exceed 0. 1e-320 over itself
    // is exactly 1, a square.
    for (const Case& c :
         {Case{160, 100, CoverAspect::wide16x9}, Case{190, 100, CoverAspect::wide16x9},
          Case{159, 100, CoverAspect::square}, Case{191, 100, CoverAspect::square}, Case{0, 0, CoverAspect::square},
          Case{100, 100, CoverAspect::square}, Case{nan, 100, CoverAspect::square}, Case{inf, 100, CoverAspect::square},
          Case{-190, -100, CoverAspect::square}, Case{1e-320, 1e-320, CoverAspect::square},
          Case{1e308, 1e-308, CoverAspect::square}}) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(CoverAspectRule::decide(c.width, c.height), c.aspect);
        const CoverLayoutSize size = CoverLayout::size(c.width, c.height, 84, 300, 12, 120);
        EXPECT_EQ(size.aspect, c.aspect);
        if (c.aspect == CoverAspect::square) { EXPECT_EQ(size, (CoverLayoutSize{84, 84, CoverAspect::square})); }
    }
    EXPECT_EQ(CoverAspectRule::ratio(1e308, 1e-308), std::nullopt);  // the quotient overflows
    EXPECT_EQ(CoverAspectRule::ratio(0, 10), std::nullopt);
}

TEST(CoverLayoutTest, AnUnusableHeightIs84) {
    // Each unusable height falls back to 84, both for the square and for the wide frame with no
    // row width.
    for (double height : {0.0, -5.0, nan, inf}) {
        EXPECT_EQ(CoverLayout::size(100, 100, height, 300, 12, 120), (CoverLayoutSize{84, 84, CoverAspect::square}));
        EXPECT_EQ(CoverLayout::size(1600, 900, height, 0, 12, 120).height, 84);
    }
    // Non-finite spacing and text width count as 0.
    EXPECT_NEAR(CoverLayout::size(1600, 900, 84, 120, nan, inf).width, 120, 1e-9);
}

TEST(CoverLayoutTest, AspectNamesRoundTrip) {
    for (CoverAspect aspect : {CoverAspect::square, CoverAspect::wide16x9}) {
        EXPECT_EQ(coverAspectFromString(toString(aspect)), aspect);
    }
    EXPECT_EQ(coverAspectFromString("wide"), std::nullopt);
}

TEST(CoverTilePaletteTest, TheHueFollowsTheSeedsScalars) {
    // The empty seed keeps h = 7. For "abc": 7 × 31 + 97 = 314; 314 × 31 + 98 = 9832, which mod
    // 360 is 112; 112 × 31 + 99 = 3571, which mod 360 is 331.
    EXPECT_DOUBLE_EQ(CoverTilePalette::hue(""), 7.0 / 360);
    EXPECT_DOUBLE_EQ(CoverTilePalette::hue("abc"), 331.0 / 360);
    // Scalars, not bytes: "é" is one scalar (233), not two.
    EXPECT_DOUBLE_EQ(CoverTilePalette::hue("é"), ((7 * 31 + 233) % 360) / 360.0);
    // Ill-formed bytes count as U+FFFD and the result stays below 1.
    EXPECT_DOUBLE_EQ(CoverTilePalette::hue("\xFF"), ((7 * 31 + 0xFFFD) % 360) / 360.0);
    // The hue depends only on the joined text, so equal concatenations share a tile.
    EXPECT_EQ(CoverTilePalette::hue("Song"
                                    "Band"),
              CoverTilePalette::hue("SongBand"));
}

TEST(CoverTilePaletteTest, TheTileRunsFromALightToADeepShadeOfItsHue) {
    // Hue 0 is red: the top keeps its brightness 0.78 in red, and green and blue are v × (1 − s).
    // At hue 240/360 blue carries the brightness and red equals green.
    const CoverGradient red = CoverTilePalette::colors(0);
    EXPECT_NEAR(red.top.red, 0.78, 1e-12);
    EXPECT_NEAR(red.top.green, 0.78 * (1 - 0.55), 1e-12);
    EXPECT_NEAR(red.bottom.red, 0.38, 1e-12);
    EXPECT_NEAR(red.bottom.blue, 0.38 * (1 - 0.75), 1e-12);
    const CoverGradient blue = CoverTilePalette::colors(240.0 / 360);
    EXPECT_NEAR(blue.top.blue, 0.78, 1e-12);
    EXPECT_NEAR(blue.top.red, blue.top.green, 1e-12);
}

}  // namespace
}  // namespace kelo
