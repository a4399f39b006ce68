/*
 * Tests ScreenContentState's initial values, that equal values emit nothing, and that a compact
 * view factory builds a separate widget for each parent.
 */
#include "Kelo/shell/ScreenContentState.hpp"

#include <gtest/gtest.h>
#include <QLabel>

namespace kelo {
namespace {

// These defaults are what a panel shows before its controller applies anything.
TEST(ScreenContentStateTest, StartsClosedAsAPillWithNothingToShow) {
    const ScreenContentState state;
    EXPECT_FALSE(state.expanded());
    EXPECT_FALSE(state.contentMounted());
    EXPECT_FALSE(state.contentVisible());
    EXPECT_TRUE(state.compactVisible());
    EXPECT_EQ(state.style(), ShellStyle::pill);
    EXPECT_EQ(state.topInset(), 10);
    EXPECT_EQ(state.opacity(), 1.0);
    EXPECT_EQ(state.surfaceStyle(), SurfaceStylePreference::automatic);
    EXPECT_EQ(state.closedSurface(), ClosedSurfacePreference::solidBlack);
    EXPECT_EQ(state.collapsedSize(), (Size{200, 32}));
    EXPECT_EQ(state.expandedSize(), (Size{540, 340}));
    EXPECT_FALSE(state.compactLeading());
    EXPECT_FALSE(state.compactTrailing());
    EXPECT_TRUE(state.islandSegments().empty());
    EXPECT_EQ(state.felpo(), KeloFelpoLayout::disabled());
    EXPECT_EQ(state.island(), nullptr);
    EXPECT_FALSE(state.onTapCollapsed || state.onHideNow || state.onClosePanel || state.onOpenSettings);
}

TEST(ScreenContentStateTest, AnnouncesOnlyRealChanges) {
    ScreenContentState state;
    int changes = 0, expanded = 0, segments = 0;
    QObject::connect(&state, &ScreenContentState::changed, [&] { ++changes; });
    QObject::connect(&state, &ScreenContentState::expandedChanged, [&] { ++expanded; });
    QObject::connect(&state, &ScreenContentState::islandSegmentsChanged, [&] { ++segments; });

    state.setExpanded(true);
    state.setExpanded(true);
    state.setIslandSegments({IslandSegment::music});
    state.setIslandSegments({IslandSegment::music});
    // Equal to the default size, so it emits nothing.
    state.setCollapsedSize({200, 32});  // the initial value
    EXPECT_EQ(expanded, 1);
    EXPECT_EQ(segments, 1);
    // One change from expanded and one from segments; the repeated calls and the size add nothing.
    EXPECT_EQ(changes, 2);

    int tints = 0;
    QObject::connect(&state, &ScreenContentState::coverTintChanged, [&] { ++tints; });
    CoverTintInputs tint;
    // A default-constructed CoverTintInputs equals the stored one, so this does not count.
    state.setCoverTint(tint);  // the initial value
    tint.tint = CoverRGB(0.85, 0.17, 0.17);
    state.setCoverTint(tint);
    state.setCoverTint(tint);
    EXPECT_EQ(tints, 1);
    EXPECT_EQ(state.coverTint(), tint);
    // Only the one real tint change adds to `changes`.
    EXPECT_EQ(changes, 3);

    // A view factory builds a new view for each panel that asks.
    state.setCompactLeading([](QWidget* parent) { return new QLabel("capa", parent); });
    // Every factory set counts as a change.
    EXPECT_EQ(changes, 4);
    QWidget first, second;
    QWidget* a = state.compactLeading()(&first);
    QWidget* b = state.compactLeading()(&second);
    // Each call of the factory makes a new widget, parented to the widget it was given.
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), &first);
}

}  // namespace
}  // namespace kelo
