/*
 * Checks the mascot's metrics and planner against hand-worked numbers for the 24-point idle pill
 * and the 26-point active pill. The tests cover sizes, insets, paw offsets, modes and pictures,
 * collapsed widths, layout frames, and the window growth for the paws. Each expected value is a
 * sum traced from the constants, so changing a constant means reworking these figures.
 */
#include "core/island/KeloFelpoMetrics.hpp"
#include "core/island/KeloFelpoPlanner.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Segments = std::vector<IslandSegment>;
constexpr auto musicSegment = IslandSegment::music;
constexpr auto pomodoroSegment = IslandSegment::pomodoro;
constexpr auto meetingSegment = IslandSegment::meeting;
constexpr auto caffeineSegment = IslandSegment::caffeine;

// Compares each edge within 1e-9, since frames come from sums of fractions such as 25/96.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(KeloFelpoMetricsTest, ActivePillNumbers) {
    // Height 26 − 1 = 25 and width 0.9375 × 25 = 23.4375, both exact in binary, so exact equality
    // holds.
    EXPECT_EQ(KeloFelpoMetrics::felpoSize(26), (Size{23.4375, 25}));
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::scale(26), 25.0 / 96);
    EXPECT_NEAR(KeloFelpoMetrics::musicLeadingInset(26), 11.479166666666666, 1e-12);
    // 23.4375 + 18 + 10 + 14: the mascot with minimum leading inset, gap and trailing inset.
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::minReservedLeading(26) + KeloFelpoMetrics::minTrailingInset, 65.4375);
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::reservedLeading(26), 23.4375 + 18 + 28);
    EXPECT_NEAR(KeloFelpoMetrics::reservedLeading(26, {musicSegment}), 11.479166666666666 + 23.4375 + 22, 1e-12);
    EXPECT_EQ(KeloFelpoMetrics::felpoSize(0), (Size{0.9375, 1}));  // never below 1 point
    // The paws: 2.5 points hang below a 26-point pill; the fingertips reach 2.5 − 3 × 25/96.
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::cutRow(26, KeloFelpoPawStyle::overhang), (25 - 2.5) / (25.0 / 96));
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::fingertipOverhang(26, KeloFelpoPawStyle::overhang), 2.5 - 75.0 / 96);
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::fingertipOverhang(26, KeloFelpoPawStyle::insideFlush), 0);
    // Overhang needs 2.5 of paw plus 1 of slack.
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::windowExtraBottom(KeloFelpoPawStyle::overhang), 3.5);
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::windowExtraBottom(KeloFelpoPawStyle::insideFlush), 0);
}

TEST(KeloFelpoPlannerTest, ModeAndImage) {
    EXPECT_EQ(KeloFelpoPlanner::mode(false, {musicSegment}), KeloFelpoMode::disabled);
    EXPECT_EQ(KeloFelpoPlanner::mode(true, {}), KeloFelpoMode::idleCentered);
    // Music decides the mode even when it is not first in the list.
    EXPECT_EQ(KeloFelpoPlanner::mode(true, {pomodoroSegment, musicSegment}), KeloFelpoMode::withMusic);
    EXPECT_EQ(KeloFelpoPlanner::mode(true, {caffeineSegment}), KeloFelpoMode::withActivity);
    EXPECT_EQ(KeloFelpoPlanner::image(KeloFelpoMode::disabled), std::nullopt);
    EXPECT_EQ(KeloFelpoPlanner::image(KeloFelpoMode::idleCentered), KeloFelpoImage::looking);
    EXPECT_EQ(KeloFelpoPlanner::image(KeloFelpoMode::withMusic), KeloFelpoImage::headphones);
    EXPECT_EQ(KeloFelpoPlanner::image(KeloFelpoMode::withActivity), KeloFelpoImage::looking);
    EXPECT_TRUE(KeloFelpoPlanner::isOn(true, true, true));
    // Any single false input turns the mascot off.
    EXPECT_FALSE(KeloFelpoPlanner::isOn(true, false, true));
    EXPECT_FALSE(KeloFelpoPlanner::isOn(true, true, false));
    EXPECT_EQ(assetName(KeloFelpoImage::headphones), "felpo-fone");
    EXPECT_EQ(assetName(KeloFelpoImage::looking), "felpo-olhando");
    EXPECT_EQ(keloFelpoModeFromString("withMusic"), KeloFelpoMode::withMusic);
    EXPECT_EQ(keloFelpoPawStyleFromString("insideFlush"), KeloFelpoPawStyle::insideFlush);
}

TEST(KeloFelpoPlannerTest, CollapsedSizes) {
    EXPECT_EQ(KeloFelpoPlanner::collapsedSize({}), (Size{64, 24}));
    // 11.479 + 23.4375 + 22 + 44 + 11, using the music inset, gap and trailing inset.
    EXPECT_NEAR(KeloFelpoPlanner::collapsedSize({musicSegment}).width, 111.91666666666666, 1e-9);
    // 18 + 23.4375 + 28 + 72 + 22, already above the 130 minimum.
    EXPECT_DOUBLE_EQ(KeloFelpoPlanner::collapsedSize({meetingSegment}).width, 163.4375);
    // 107.4375 raised to the 130 minimum.
    EXPECT_DOUBLE_EQ(KeloFelpoPlanner::collapsedSize({caffeineSegment}).width, 130);
    // The four segments alone take 44 + 52 + 72 + 16 + 3 × 8 = 208, so the 200 maximum caps the
    // width.
    EXPECT_EQ(KeloFelpoPlanner::collapsedSize({musicSegment, pomodoroSegment, meetingSegment, caffeineSegment}), (Size{200, 26}));
    EXPECT_DOUBLE_EQ(KeloFelpoPlanner::groupWidth({musicSegment, caffeineSegment}), 44 + 8 + 16);
    EXPECT_DOUBLE_EQ(KeloFelpoPlanner::groupWidth({}), 0);
}

TEST(KeloFelpoPlannerTest, Layouts) {
    const KeloFelpoLayout idle = KeloFelpoPlanner::layout(KeloFelpoMode::idleCentered, {}, {64, 24});
    // At height 24 the mascot is 23 tall and 21.5625 wide, centred at (64 − 21.5625) / 2, with top
    // 24 − 23 + 2.5.
    expectRect(idle.felpoFrame, Rect(21.21875, 3.5, 21.5625, 23));
    EXPECT_EQ(idle.contentFrame, Rect());
    EXPECT_EQ(idle.image, KeloFelpoImage::looking);
    // The idle mascot still counts as shown, so the paw room applies.
    EXPECT_DOUBLE_EQ(idle.windowExtraBottom(), 3.5);

    const KeloFelpoLayout withMusic = KeloFelpoPlanner::layout(KeloFelpoMode::withMusic, {musicSegment}, {111.92, 26});
    expectRect(withMusic.felpoFrame, Rect(11.479166666666666, 3.5, 23.4375, 25));
    // 111.92 − 11 − 44 = 56.92, well right of the mascot's edge plus 10.
    expectRect(withMusic.contentFrame, Rect(56.92, 0, 44, 26));
    EXPECT_EQ(withMusic.image, KeloFelpoImage::headphones);

    // Too narrow for the group: 10 points right of the mascot, cut to what remains.
    const KeloFelpoLayout narrow =
        KeloFelpoPlanner::layout(KeloFelpoMode::withActivity, {pomodoroSegment, meetingSegment}, {100, 26});
    // The right-aligned start 100 − 22 − 132 is negative, so the 10-point minimum gap from the
    // mascot wins.
    EXPECT_DOUBLE_EQ(narrow.contentFrame.minX(), 18 + 23.4375 + 10);
    EXPECT_DOUBLE_EQ(narrow.contentFrame.width(), 100 - (18 + 23.4375 + 10));
    const KeloFelpoLayout tiny = KeloFelpoPlanner::layout(KeloFelpoMode::withActivity, {meetingSegment}, {40, 26});
    // The mascot plus gap already ends past 40, so the width floors at zero.
    EXPECT_DOUBLE_EQ(tiny.contentFrame.width(), 0);

    const KeloFelpoLayout off = KeloFelpoPlanner::layout(KeloFelpoMode::disabled, {musicSegment}, {120, 26});
    EXPECT_EQ(off.size, (Size{120, 26}));
    EXPECT_EQ(off.felpoFrame, Rect());
    EXPECT_EQ(off.image, std::nullopt);
    EXPECT_FALSE(off.showsFelpo());
    EXPECT_DOUBLE_EQ(off.windowExtraBottom(), 0);
    // A default layout is disabled and has a zero size.
    EXPECT_EQ(KeloFelpoLayout::disabled().size, (Size{0, 0}));
}

TEST(KeloFelpoMetricsTest, WindowGrowsForThePawsButNotBelowTheScreen) {
    // A capsule 2 above the screen's bottom grows by only 2.
    EXPECT_EQ(KeloFelpoMetrics::collapsedWindowFrame(Rect(100, 2, 64, 24), 3.5, 0), Rect(100, 0, 64, 26));
    // A capsule resting on the screen's bottom cannot grow.
    EXPECT_EQ(KeloFelpoMetrics::collapsedWindowFrame(Rect(100, 0, 64, 24), 3.5, 0), Rect(100, 0, 64, 24));
    // With room to spare, the capsule grows the full 3.5 downward.
    EXPECT_EQ(KeloFelpoMetrics::collapsedWindowFrame(Rect(100, 950, 64, 24), 3.5, 0), Rect(100, 946.5, 64, 27.5));
    // A 27.5 window over a 24 capsule is within the paws' size, so the whole 3.5 surplus is the
    // paws' strip.
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::inertBottomStrip(27.5, 24, 3.5), 3.5);
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::inertBottomStrip(320, 24, 3.5), 0);  // an open panel
    // When no paw room is requested, there is no strip.
    EXPECT_DOUBLE_EQ(KeloFelpoMetrics::inertBottomStrip(27.5, 24, 0), 0);
}

}  // namespace
}  // namespace kelo
