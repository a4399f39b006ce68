#include "core/shell/PanelPlacement.hpp"

#include "core/island/NotchGeometry.hpp"
#include "core/island/VirtualNotch.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace kelo {
namespace {

// A 1920 × 1080 screen without a camera housing whose desktop panel takes `menuBar` points at the top.
ScreenMetrics screenWithoutHousing(double menuBar) {
    return {{0, 0, 1920, 1080}, {0, 0, 1920, 1080 - menuBar}, 0, std::nullopt, std::nullopt, std::nullopt};
}

PanelPlacement::Input input(ShellStyle style, const ScreenMetrics& screen) {
    PanelPlacement::Input in;
    in.style = style;
    in.screen = screen;
    in.expandedSize = {520, 320};
    return in;
}

TEST(PanelPlacementTest, NotchHangsFromTheVirtualNotchWidenedByTheCompactSides) {
    struct Case {
        std::string name;
        double leading, trailing;
        Rect collapsed;
        Rect zone;
    };
    const Case cases[] = {
        // The 185 × 24 virtual notch plus a 6-point ear on each side.
        {"no compact content", 0, 0, {861.5, 1056, 197, 24}, {855.5, 1054, 209, 27}},
        {"compact sides", 40, 30, {821.5, 1056, 267, 24}, {815.5, 1054, 279, 27}},
        {"sides clamped to 0…120", -10, 500, {861.5, 1056, 317, 24}, {855.5, 1054, 329, 27}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = input(ShellStyle::notch, screenWithoutHousing(0));
        in.compactLeading = c.leading;
        in.compactTrailing = c.trailing;
        // The mascot and the activities belong to the pill alone.
        in.felpoEnabled = in.felpoAssetsAvailable = true;
        in.activity.musicPlaying = true;
        const auto plan = PanelPlacement::plan(in);
        EXPECT_EQ(plan.frames.collapsed, c.collapsed);
        EXPECT_EQ(plan.frames.expanded, (Rect{681, 760, 558, 320}));  // 520 × 320 plus 19-point ears
        EXPECT_EQ(plan.zone.rect, c.zone);
        EXPECT_TRUE(plan.segments.empty());
        EXPECT_EQ(plan.felpo, KeloFelpoLayout::disabled());
        EXPECT_DOUBLE_EQ(plan.topInset, 28);  // the fallback menu bar of 24 plus 4
        EXPECT_EQ(plan.rejectedCollapsed, std::nullopt);
    }
}

TEST(PanelPlacementTest, PillIsAnIslandWithItsOwnZoneSegmentsAndMascot) {
    struct Case {
        std::string name;
        bool music, felpoEnabled, felpoAssets;
        std::vector<IslandSegment> segments;
        KeloFelpoMode felpoMode;
        std::optional<Rect> collapsed;  // checked where the mascot does not size the pill
        std::optional<Rect> zone;
    };
    const Case cases[] = {
        {"idle", false, false, false, {}, KeloFelpoMode::disabled, Rect{915, 1054, 90, 24}, Rect{909, 1052, 102, 29}},
        {"music",
         true,
         false,
         false,
         {IslandSegment::music},
         KeloFelpoMode::disabled,
         Rect{900, 1053, 120, 26},
         Rect{894, 1051, 132, 30}},
        {"mascot wanted, pictures missing",
         true,
         true,
         false,
         {IslandSegment::music},
         KeloFelpoMode::disabled,
         Rect{900, 1053, 120, 26},
         Rect{894, 1051, 132, 30}},
        {"mascot idle", false, true, true, {}, KeloFelpoMode::idleCentered, std::nullopt, std::nullopt},
        {"mascot with music",
         true,
         true,
         true,
         {IslandSegment::music},
         KeloFelpoMode::withMusic,
         std::nullopt,
         std::nullopt},
        {"mascot off by preference",
         true,
         false,
         true,
         {IslandSegment::music},
         KeloFelpoMode::disabled,
         Rect{900, 1053, 120, 26},
         Rect{894, 1051, 132, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = input(ShellStyle::pill, screenWithoutHousing(28));
        in.activity.musicPlaying = c.music;
        in.felpoEnabled = c.felpoEnabled;
        in.felpoAssetsAvailable = c.felpoAssets;
        in.compactLeading = 40;  // compact sides widen the notch only
        in.compactTrailing = 40;
        const auto plan = PanelPlacement::plan(in);
        EXPECT_EQ(plan.segments, c.segments);
        EXPECT_EQ(plan.felpo.mode, c.felpoMode);
        // The mascot is laid out in the pill it sits in.
        EXPECT_EQ(plan.felpo.size, (Size{plan.frames.collapsed.width(), plan.frames.collapsed.height()}));
        if (c.collapsed) { EXPECT_EQ(plan.frames.collapsed, *c.collapsed); }
        if (c.zone) { EXPECT_EQ(plan.zone.rect, *c.zone); }
        // The open panel hangs from the pill's own top edge, centred on the screen.
        EXPECT_DOUBLE_EQ(plan.frames.expanded.maxY(), plan.frames.collapsed.maxY());
        EXPECT_DOUBLE_EQ(plan.frames.expanded.width(), 520);
        EXPECT_DOUBLE_EQ(plan.frames.expanded.height(), 320);
        EXPECT_DOUBLE_EQ(plan.frames.expanded.midX(), 960);
        EXPECT_DOUBLE_EQ(plan.topInset, 10);
        EXPECT_EQ(plan.rejectedCollapsed, std::nullopt);
    }
}

TEST(PanelPlacementTest, AnUnusableClosedFrameGivesWayToTheVirtualNotch) {
    // A housing reported taller than the screen puts the closed notch below the screen's bottom edge.
    const ScreenMetrics screen{{0, 0, 400, 30},       {0, 0, 400, 30},         40,
                               Rect{0, -10, 150, 40}, Rect{250, -10, 150, 40}, std::nullopt};
    const auto plan = PanelPlacement::plan(input(ShellStyle::notch, screen));
    EXPECT_EQ(plan.rejectedCollapsed, (Rect{144, -10, 112, 40}));
    EXPECT_EQ(plan.frames.collapsed, VirtualNotch::rect(screen));
    EXPECT_EQ(plan.frames.collapsed, (Rect{107.5, -2, 185, 32}));
    EXPECT_EQ(plan.zone.rect, (Rect{101.5, 0, 197, 31}));
    EXPECT_EQ(plan.frames.expanded, (Rect{0, -70, 400, 100}));  // the open frame stays
    EXPECT_DOUBLE_EQ(plan.topInset, 44);  // the housing's 40 plus 4

    // A screen with no area cannot hold a pill either.
    const ScreenMetrics empty{};
    const auto pill = PanelPlacement::plan(input(ShellStyle::pill, empty));
    ASSERT_TRUE(pill.rejectedCollapsed.has_value());
    EXPECT_EQ(pill.frames.collapsed, VirtualNotch::rect(empty));
    EXPECT_EQ(pill.zone, ActivationZone::make(pill.frames.collapsed, empty.frame));
}

TEST(PanelPlacementTest, EarRadiiAreTheNotchOutlines) {
    EXPECT_DOUBLE_EQ(PanelPlacement::kCollapsedTopRadius, NotchGeometry::radii(ShellStyle::notch, false).top);
    EXPECT_DOUBLE_EQ(PanelPlacement::kExpandedTopRadius, NotchGeometry::radii(ShellStyle::notch, true).top);
}

}  // namespace
}  // namespace kelo
