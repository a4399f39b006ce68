#include "core/island/IslandGeometry.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Segments = std::vector<IslandSegment>;
constexpr auto music = IslandSegment::music;
constexpr auto pomodoro = IslandSegment::pomodoro;
constexpr auto meeting = IslandSegment::meeting;
constexpr auto caffeine = IslandSegment::caffeine;

const IslandActivity allOn{true, true, true, true};

// A 1512 × 982 screen whose menu bar is `menuBar` points high.
ScreenMetrics screen(double menuBar, double safeAreaTop = 0, double width = 1512) {
    ScreenMetrics s;
    s.frame = Rect(0, 0, width, 982);
    s.visibleFrame = Rect(0, 0, width, 982 - menuBar);
    s.safeAreaTop = safeAreaTop;
    return s;
}

TEST(IslandSegmentTest, RawValuesAreExact) {
    EXPECT_EQ(islandSegmentFromString("music"), music);
    EXPECT_EQ(islandSegmentFromString("caffeine"), caffeine);
    EXPECT_EQ(islandSegmentFromString("Music"), std::nullopt);
    EXPECT_EQ(islandSegmentFromString(""), std::nullopt);
    EXPECT_EQ(toString(meeting), "meeting");
    EXPECT_TRUE(IslandActivity{}.isIdle());
    EXPECT_FALSE((IslandActivity{false, false, true, false}.isIdle()));
    EXPECT_TRUE((IslandActivity{false, false, true, false}.isActive(meeting)));
}

TEST(IslandGeometryTest, SegmentsSkipWhatDoesNotFitButKeepLaterNarrowerOnes) {
    // Without the mascot: 68, 128, meeting would reach 208, caffeine 152.
    EXPECT_EQ(IslandGeometry::visibleSegments(allOn, false), (Segments{music, pomodoro, caffeine}));
    EXPECT_EQ(IslandGeometry::collapsedSize({music, pomodoro, caffeine}, false), (Size{152, 26}));
    // With the mascot: 109.4375, 169.4375, meeting at 249.4375, caffeine at 193.4375.
    EXPECT_EQ(IslandGeometry::visibleSegments(allOn, true), (Segments{music, pomodoro, caffeine}));
    // Pomodoro, meeting and caffeine: 184 without the mascot; with it caffeine would reach 221.4375.
    EXPECT_EQ(IslandGeometry::visibleSegments({false, true, true, true}, false),
              (Segments{pomodoro, meeting, caffeine}));
    EXPECT_EQ(IslandGeometry::visibleSegments({false, true, true, true}, true), (Segments{pomodoro, meeting}));
    EXPECT_TRUE(IslandGeometry::visibleSegments({}, true).empty());
}

TEST(IslandGeometryTest, CollapsedSizes) {
    struct Case {
        Segments segments;
        bool felpo;
        Size expected;
    };
    const Case cases[] = {
        {{}, false, {90, 24}},
        {{}, true, {64, 24}},
        {{music}, false, {120, 26}},  // 68 raised to 120
        {{music}, true, {34.916666666666664 + 22 + 44 + 11, 26}},
        {{caffeine}, true, {130, 26}},  // 107.4375 raised to 130
        {{meeting}, true, {163.4375, 26}},
        {{music, pomodoro, meeting, caffeine}, false, {200, 26}},
        {{music, pomodoro, meeting, caffeine}, true, {200, 26}},
    };
    for (const Case& c : cases) {
        const Size size = IslandGeometry::collapsedSize(c.segments, c.felpo);
        EXPECT_NEAR(size.width, c.expected.width, 1e-9) << c.segments.size() << " felpo " << c.felpo;
        EXPECT_EQ(size.height, c.expected.height);
    }
}

TEST(IslandGeometryTest, MenuBarReadingTakesTheFirstPlausibleSource) {
    EXPECT_EQ(IslandGeometry::menuBarReading(screen(37)), (IslandGeometry::MenuBarReading{37, "visibleFrame"}));

    ScreenMetrics thick = screen(70);
    thick.statusBarThickness = 22;
    EXPECT_EQ(IslandGeometry::menuBarReading(thick),
              (IslandGeometry::MenuBarReading{22, "NSStatusBar.thickness (visibleFrame deu 70)"}));

    ScreenMetrics inset = screen(0, 32);
    inset.statusBarThickness = 100;  // implausible, passed over
    EXPECT_EQ(IslandGeometry::menuBarReading(inset),
              (IslandGeometry::MenuBarReading{32, "safeAreaInsets.top (visibleFrame deu 0)"}));

    EXPECT_EQ(IslandGeometry::menuBarReading(screen(70)),
              (IslandGeometry::MenuBarReading{24, "padrão 24 pt (visibleFrame deu 70)"}));
    EXPECT_EQ(IslandGeometry::menuBarReading(screen(12.5)).source, "padrão 24 pt (visibleFrame deu 12.5)");
}

TEST(IslandGeometryTest, PillSitsInTheMenuBarOrBelowAHousing) {
    // 24-point menu bar: the 26-point pill is cut to 24 and flush with the top.
    const IslandFrames flush = IslandGeometry::frames(screen(24), {520, 320}, {music}, false);
    EXPECT_EQ(flush.collapsed, Rect(696, 958, 120, 24));
    EXPECT_EQ(flush.expanded, Rect(496, 662, 520, 320));

    // 37-point menu bar: centred 5.5 below the top.
    EXPECT_DOUBLE_EQ(IslandGeometry::topOffset(screen(37), 26), 5.5);
    const IslandFrames centred = IslandGeometry::frames(screen(37), {520, 320}, {music}, false);
    EXPECT_EQ(centred.collapsed, Rect(696, 982 - 5.5 - 26, 120, 26));
    // The open panel hangs from the same top edge.
    EXPECT_DOUBLE_EQ(centred.expanded.maxY(), 982 - 5.5);

    // A camera housing with a 32-point safe area: 36 below the top, however tall the menu bar.
    EXPECT_DOUBLE_EQ(IslandGeometry::topOffset(screen(37, 32), 26), 36);
    EXPECT_DOUBLE_EQ(IslandGeometry::frames(screen(37, 32), {520, 320}, {}, false).collapsed.maxY(), 982 - 36);

    // The hover zone is the activation zone of the clamped pill.
    EXPECT_EQ(flush.hoverZone, Rect(690, 956, 132, 27));
}

TEST(IslandGeometryTest, NarrowAndShortScreensKeepEverythingInside) {
    const IslandFrames narrow = IslandGeometry::frames(screen(24, 0, 100), {520, 320}, {music, pomodoro}, false);
    EXPECT_DOUBLE_EQ(narrow.collapsed.width(), 84);
    EXPECT_DOUBLE_EQ(narrow.collapsed.minX(), 8);
    EXPECT_DOUBLE_EQ(narrow.expanded.width(), 84);

    ScreenMetrics shortScreen = screen(24);
    shortScreen.frame = Rect(0, 0, 1512, 200);
    shortScreen.visibleFrame = Rect(0, 0, 1512, 176);
    const IslandFrames frames = IslandGeometry::frames(shortScreen, {520, 320}, {}, false);
    EXPECT_DOUBLE_EQ(frames.expanded.height(), 200 - 8);
    EXPECT_DOUBLE_EQ(frames.expanded.minY(), 8);
}

TEST(IslandGeometryTest, ClampAndHoverExit) {
    EXPECT_EQ(IslandGeometry::clamp(Rect(-20, 50, 40, 40), Rect(0, 0, 100, 80)), Rect(0, 40, 40, 40));
    EXPECT_EQ(IslandGeometry::clamp(Rect(10, 10, 300, 300), Rect(0, 0, 100, 80)), Rect(0, 0, 100, 80));

    const Rect screenFrame(0, 0, 1512, 982);
    const Rect expanded(496, 630, 520, 320);  // its top 32 points below the screen's
    const auto outside = [&](double x, double y) {
        return IslandGeometry::isOutsideExpanded({x, y}, expanded, screenFrame, IslandGeometry::exitSlack);
    };
    EXPECT_FALSE(outside(500, 700));
    EXPECT_FALSE(outside(490, 700));  // inside the slack
    EXPECT_TRUE(outside(487, 700));
    EXPECT_TRUE(outside(600, 621));
    EXPECT_FALSE(outside(600, 970));  // above the panel, toward the top edge
    EXPECT_FALSE(outside(600, 983));  // pushed against the top edge
    EXPECT_TRUE(outside(600, 983.5));
    EXPECT_TRUE(outside(300, 970));
}

}  // namespace
}  // namespace kelo
