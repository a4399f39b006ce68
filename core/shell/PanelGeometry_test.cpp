/*
 * Checks ScreenMetrics' notch and menu-bar readings and the panel frames on a housing screen, a
 * plain screen and tiny screens. Also covers the tallest panel and usable bottom, pill height,
 * content inset, the style resolver's choice and reason text, and dense panel side insets. Each
 * expected rectangle is worked by hand from these screen fixtures.
 */
#include "core/shell/DensePanelMetrics.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "core/shell/ScreenMetrics.hpp"
#include "core/shell/ShellModeResolver.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// The worked screen with a camera housing.
ScreenMetrics housingScreen() {
    // A 1512×982 screen whose two top areas leave a 192-wide gap from x 660 to 852 at y 950.
    return {{0, 0, 1512, 982}, {0, 0, 1512, 950}, 32, Rect{0, 950, 660, 32}, Rect{852, 950, 660, 32}, std::nullopt};
}

ScreenMetrics plainScreen(double menuBar) {
    // The visible frame is shorter than the frame by exactly the menu-bar height; there are no top
    // areas.
    return {{0, 0, 1920, 1080}, {0, 0, 1920, 1080 - menuBar}, 0, std::nullopt, std::nullopt, std::nullopt};
}

TEST(ScreenMetricsTest, NotchNeedsTheInsetAndBothAreas) {
    const ScreenMetrics s = housingScreen();
    EXPECT_TRUE(s.hasNotch());
    // The housing is the gap between the two areas, as tall as they are.
    EXPECT_EQ(s.notchRect(), (Rect{660, 950, 192, 32}));

    ScreenMetrics oneSide = s;
    oneSide.auxTopRight.reset();
    EXPECT_FALSE(oneSide.hasNotch());
    EXPECT_EQ(oneSide.notchRect(), std::nullopt);
    // The notch needs both areas; the menu-bar height reads 32 without them.
    EXPECT_DOUBLE_EQ(oneSide.menuBarHeight(24), 32);

    // On a plain screen, the frame-to-visible gap is the height: gaps up to 60 are accepted, while
    // 61 and 0 give the fallback 24.
    EXPECT_DOUBLE_EQ(plainScreen(25).menuBarHeight(24), 25);
    EXPECT_DOUBLE_EQ(plainScreen(60).menuBarHeight(24), 60);
    EXPECT_DOUBLE_EQ(plainScreen(61).menuBarHeight(24), 24);
    EXPECT_DOUBLE_EQ(plainScreen(0).menuBarHeight(24), 24);
}

TEST(PanelGeometryTest, WorkedNotchExample) {
    const ScreenMetrics s = housingScreen();
    // Collapsed: 660 − 40 = 620, and 192 + 80 = 272. Expanded: width min(1496, 520) = 520, height
    // min(966, 320) = 320, x 756 − 260 = 496, y 982 − 320 = 662.
    const PanelFrames f = PanelGeometry::frames(ShellStyle::notch, s, {520, 320}, {180, 28}, 40, 40);
    EXPECT_EQ(f.collapsed, (Rect{620, 950, 272, 32}));
    // The visible frame's bottom 0 is plausible, so 982 − 0 − 16 = 966.
    EXPECT_DOUBLE_EQ(PanelGeometry::maxExpandedHeight(s, 982, 16), 966);
    EXPECT_EQ(f.expanded, (Rect{496, 662, 520, 320}));
}

TEST(PanelGeometryTest, CompactSidesAreClampedToZeroAndMaximum) {
    const ScreenMetrics s = housingScreen();
    struct Case {
        double leading, trailing;
        Rect collapsed;
    };
    // Each side is clamped on its own: −5 gives 0 and 500 gives 120, so the width is 192 + 120 =
    // 312 at x 660. 120 on each side gives x 540 and width 432. NaN counts as 0.
    const Case cases[] = {
        {-5, 500, {660, 950, 312, 32}},
        {0, 0, {660, 950, 192, 32}},
        {120, 120, {540, 950, 432, 32}},
        {kNotANumber, kNotANumber, {660, 950, 192, 32}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelGeometry::frames(ShellStyle::notch, s, {520, 320}, {180, 28}, c.leading, c.trailing).collapsed,
                  c.collapsed)
            << c.leading << "/" << c.trailing;
    }
}

TEST(PanelGeometryTest, ScreenWithoutHousingUsesTheVirtualNotch) {
    const ScreenMetrics s = plainScreen(24);
    const PanelFrames f = PanelGeometry::frames(ShellStyle::notch, s, {520, 320}, {180, 28}, 0, 0);
    // The virtual notch is 185 wide and 24 high at the top, centred on 960 (960 − 92.5 = 867.5).
    // The open panel centres on 960 too: x 700, y 1080 − 320 = 760.
    EXPECT_EQ(f.collapsed, (Rect{867.5, 1056, 185, 24}));
    EXPECT_EQ(f.expanded, (Rect{700, 760, 520, 320}));
}

TEST(PanelGeometryTest, PillIsCentredOnTheScreen) {
    const ScreenMetrics s = plainScreen(24);
    const PanelFrames f = PanelGeometry::frames(ShellStyle::pill, s, {520, 320}, {180, 28}, 10, 20);
    // The pill height is min(24, 28) = 24, and the base x is 960 − 90 = 870. Sides 10 and 20 give
    // x 860 and width 180 + 30 = 210.
    EXPECT_EQ(f.collapsed, (Rect{860, 1056, 210, 24}));
    EXPECT_EQ(f.expanded, (Rect{700, 760, 520, 320}));
}

TEST(PanelGeometryTest, ExpandedSizeBoundsOnSmallScreens) {
    // 110 wide: W = min(max(94, 100), 520) = 100. Visible frame lies outside: measured from the frame.
    const ScreenMetrics narrow{{0, 0, 110, 150}, {0, 500, 110, 10}, 0, {}, {}, {}};
    // The height limit is 150 − 0 − 16 = 134, below the requested 320, so it wins.
    const PanelFrames f = PanelGeometry::frames(ShellStyle::notch, narrow, {520, 320}, {180, 28}, 0, 0);
    EXPECT_DOUBLE_EQ(f.expanded.width(), 100);
    EXPECT_DOUBLE_EQ(f.expanded.height(), 134);
    // A requested size below 100 wins.
    const PanelFrames small = PanelGeometry::frames(ShellStyle::notch, narrow, {60, 50}, {180, 28}, 0, 0);
    // The floor of 100 lifts only the screen-derived limit, never the request.
    EXPECT_EQ(small.expanded.size, (Size{60, 50}));
}

TEST(PanelGeometryTest, TallestPanelAndUsableBottom) {
    const ScreenMetrics withDock{{0, 0, 1512, 982}, {0, 70, 1512, 880}, 0, {}, {}, {}};
    // 982 − 70 − 16 = 896, with the visible frame's bottom at 70.
    EXPECT_DOUBLE_EQ(PanelGeometry::maxExpandedHeight(withDock, 982, 16), 896);
    EXPECT_DOUBLE_EQ(PanelGeometry::usableBottom(withDock), 70);

    const ScreenMetrics emptyVisible{{0, 0, 1512, 982}, {0, 0, 0, 0}, 0, {}, {}, {}};
    // A zero-area visible frame is not plausible, so the frame's bottom 0 is used.
    EXPECT_DOUBLE_EQ(PanelGeometry::usableBottom(emptyVisible), 0);
    const ScreenMetrics visibleAbove{{0, 0, 1512, 982}, {0, 982, 1512, 10}, 0, {}, {}, {}};
    // A visible frame starting at the frame's top is not below it, so the frame's bottom is used.
    EXPECT_DOUBLE_EQ(PanelGeometry::usableBottom(visibleAbove), 0);
    // Never below 1.
    EXPECT_DOUBLE_EQ(PanelGeometry::maxExpandedHeight(withDock, 50, 16), 1);
    // A NaN top fails the comparison with 1 and also yields 1.
    EXPECT_DOUBLE_EQ(PanelGeometry::maxExpandedHeight(withDock, kNotANumber, 16), 1);
}

TEST(PanelGeometryTest, PillHeight) {
    // min(25, 28) = 25, within 22…32.
    EXPECT_DOUBLE_EQ(PanelGeometry::pillHeight(plainScreen(25), 28), 25);
    // A 70-point gap exceeds 60, so the menu bar reads 24, and min(24, 28) = 24.
    EXPECT_DOUBLE_EQ(PanelGeometry::pillHeight(plainScreen(70), 28), 24);
    // min(25, 18) = 18 is raised to the floor 22.
    EXPECT_DOUBLE_EQ(PanelGeometry::pillHeight(plainScreen(25), 18), 22);
    // min(50, 40) = 40 is cut to the ceiling 32.
    EXPECT_DOUBLE_EQ(PanelGeometry::pillHeight(plainScreen(50), 40), 32);
    // The housing screen's menu bar is 32, and min(32, 28) = 28.
    EXPECT_DOUBLE_EQ(PanelGeometry::pillHeight(housingScreen(), 28), 28);
}

TEST(PanelGeometryTest, ContentTopInset) {
    EXPECT_DOUBLE_EQ(PanelGeometry::contentTopInset(ShellStyle::pill, housingScreen()), 10);
    // 32 + 4 on the housing screen; the pill ignores the menu bar.
    EXPECT_DOUBLE_EQ(PanelGeometry::contentTopInset(ShellStyle::notch, housingScreen()), 36);
    EXPECT_DOUBLE_EQ(PanelGeometry::contentTopInset(ShellStyle::notch, plainScreen(27)), 31);
    // A zero gap gives the fallback 24, and 24 + 4 = 28.
    EXPECT_DOUBLE_EQ(PanelGeometry::contentTopInset(ShellStyle::notch, plainScreen(0)), 28);
}

TEST(ShellModeResolverTest, StyleAndReason) {
    const ScreenMetrics external = plainScreen(24);
    struct Case {
        const char* name;
        ShellStyleMode mode;
        std::optional<ShellStyle> override;
        ShellStyle style;
        std::string reason;
    };
    // A setting stored for screen "K" beats the general mode in either direction. Automatic on a
    // screen without a housing picks the notch style, shown as a virtual notch.
    const Case cases[] = {
        {"automatic without housing", ShellStyleMode::automatic, std::nullopt, ShellStyle::notch,
         "automático: tela sem notch → notch virtual"},
        {"override beats notch mode", ShellStyleMode::notch, ShellStyle::pill, ShellStyle::pill,
         "ajuste DESTA tela = Pílula"},
        {"override notch", ShellStyleMode::pill, ShellStyle::notch, ShellStyle::notch, "ajuste DESTA tela = Notch"},
        {"general pill", ShellStyleMode::pill, std::nullopt, ShellStyle::pill,
         "modo geral = Sempre pílula (sem ajuste desta tela)"},
        {"general notch", ShellStyleMode::notch, std::nullopt, ShellStyle::notch,
         "modo geral = Sempre notch (sem ajuste desta tela)"},
    };
    for (const auto& c : cases) {
        ShellPreferences prefs;
        prefs.styleMode = c.mode;
        if (c.override) prefs.screenOverrides["K"] = *c.override;
        // A setting stored under another key must not affect screen "K".
        prefs.screenOverrides["another"] = ShellStyle::pill;
        EXPECT_EQ(ShellModeResolver::style(external, "K", prefs), c.style) << c.name;
        EXPECT_EQ(ShellModeResolver::reason(external, "K", prefs).text(), c.reason) << c.name;
    }
    EXPECT_EQ(ShellModeResolver::reason(housingScreen(), "K", ShellPreferences{}).text(),
              "automático: notch detectado → notch");
    // True only for notch style on a screen without a housing.
    EXPECT_TRUE(ShellModeResolver::isNotchFallback(ShellStyle::notch, external));
    EXPECT_FALSE(ShellModeResolver::isNotchFallback(ShellStyle::pill, external));
    EXPECT_FALSE(ShellModeResolver::isNotchFallback(ShellStyle::notch, housingScreen()));
}

TEST(DensePanelMetricsTest, SideInsets) {
    // The inputs include a negative value in either argument and a large second argument of 50.
    EXPECT_EQ(DensePanelMetrics::tabStripInsets({19, 24}, 2), (TabStripInsets{24, 26}));
    EXPECT_EQ(DensePanelMetrics::tabStripInsets({-1, 24}, 2), (TabStripInsets{5, 7}));
    EXPECT_EQ(DensePanelMetrics::tabStripInsets({6, 14}, -3), (TabStripInsets{13, 13}));
    EXPECT_EQ(DensePanelMetrics::tabStripInsets({0, 0}, 50), (TabStripInsets{0, 7}));
    EXPECT_DOUBLE_EQ(DensePanelMetrics::contentSide({19, 24}), 26);
    EXPECT_DOUBLE_EQ(DensePanelMetrics::contentSide({-1, 24}), 7);
}

}  // namespace
}  // namespace kelo
