/*
 * Exercises TabBarLayout and TabDragMath with fixed inputs. It covers labels and neighbours at the
 * edges of the range, selection repair with an empty tab list, visible counts for degenerate
 * widths, the split that keeps the selection visible, and the selector's clamping, nearest-frame
 * and hit tests. The functions hold no state, so every expectation is independent.
 */
#include "core/shell/TabBarLayout.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(TabBarLayoutTest, ShortcutLabelsAndNeighbours) {
    EXPECT_EQ(TabBarLayout::shortcutLabel(0), "Ctrl+1");
    EXPECT_EQ(TabBarLayout::shortcutLabel(8), "Ctrl+9");
    EXPECT_FALSE(TabBarLayout::shortcutLabel(9));
    EXPECT_FALSE(TabBarLayout::shortcutLabel(-1));
    // No current index starts at 0, stepping forward from the last tab wraps to 0, and stepping
    // back from 0 wraps to 4.
    EXPECT_EQ(TabBarLayout::neighbor(std::nullopt, 5, true), 0);
    EXPECT_EQ(TabBarLayout::neighbor(4, 5, true), 0);
    EXPECT_EQ(TabBarLayout::neighbor(0, 5, false), 4);
    EXPECT_EQ(TabBarLayout::neighbor(7, 5, true), 0);
    EXPECT_EQ(TabBarLayout::neighbor(2, 5, false), 1);
    EXPECT_FALSE(TabBarLayout::neighbor(0, 0, true));
}

TEST(TabBarLayoutTest, SelectionRepair) {
    const std::vector<ModuleID> tabs{"home", "notas"};
    EXPECT_EQ(TabBarLayout::resolveSelection(ModuleID("notas"), tabs), ModuleID("notas"));
    EXPECT_EQ(TabBarLayout::resolveSelection(ModuleID("musica"), tabs), ModuleID("home"));
    EXPECT_EQ(TabBarLayout::resolveSelection(std::nullopt, tabs), ModuleID("home"));
    EXPECT_FALSE(TabBarLayout::resolveSelection(ModuleID("home"), {}));
}

TEST(TabBarLayoutTest, VisibleAndOverflow) {
    // (300 - 40) / 80 floors to 3. A zero tab width, too little room, an unrepresentable count or
    // a NaN width all give 1.
    EXPECT_EQ(TabBarLayout::maxVisible(300, 80, 40), 3);
    EXPECT_EQ(TabBarLayout::maxVisible(300, 0, 40), 1);
    EXPECT_EQ(TabBarLayout::maxVisible(10, 80, 40), 1);
    EXPECT_EQ(TabBarLayout::maxVisible(1e300, 1e-300, 0), 1);  // not representable: at least 1
    EXPECT_EQ(TabBarLayout::maxVisible(std::nan(""), 80, 0), 1);
    // Selection 4 takes the third visible slot, and 2 moves to overflow.
    EXPECT_EQ(TabBarLayout::split(6, 3, 4), (TabBarSplit{{0, 1, 4}, {2, 3, 5}}));
    // A maxVisible of 0 acts as 1, so only the selected tab 3 shows.
    EXPECT_EQ(TabBarLayout::split(4, 0, 3), (TabBarSplit{{3}, {0, 1, 2}}));
    EXPECT_EQ(TabBarLayout::split(3, 5, 1), (TabBarSplit{{0, 1, 2}, {}}));
    EXPECT_EQ(TabBarLayout::split(0, 5, 1), TabBarSplit{});
}

TEST(TabDragMathTest, SelectorArithmetic) {
    // A chip 30 wide on the rail from 10 to 110 is centred between 25 and 95. A chip 40 wide on a
    // rail 20 wide centres at 20.
    EXPECT_EQ(TabDragMath::clampedCenter(0, 30, 10, 110), 25);
    EXPECT_EQ(TabDragMath::clampedCenter(200, 30, 10, 110), 95);
    EXPECT_EQ(TabDragMath::clampedCenter(60, 30, 10, 110), 60);
    EXPECT_EQ(TabDragMath::clampedCenter(0, 40, 10, 30), 20);
    const std::vector<TabFrame> frames{{0, 40}, {50, 40}};  // mids 20 and 70
    EXPECT_EQ(TabDragMath::nearestIndex(45, frames), 0);  // tie: lower index
    EXPECT_EQ(TabDragMath::nearestIndex(46, frames), 1);
    EXPECT_FALSE(TabDragMath::nearestIndex(46, {}));
    // The middles are 20 and 80, so x = 70 is nearest the second frame, whose width is 60.
    EXPECT_EQ(TabDragMath::widthUnder(70, {{0, 40}, {50, 60}}, 9), 60);
    EXPECT_EQ(TabDragMath::widthUnder(70, {}, 9), 9);
    EXPECT_TRUE(TabDragMath::startsOnSelected(50, TabFrame{50, 40}));
    EXPECT_TRUE(TabDragMath::startsOnSelected(90, TabFrame{50, 40}));
    EXPECT_FALSE(TabDragMath::startsOnSelected(91, TabFrame{50, 40}));
    EXPECT_FALSE(TabDragMath::startsOnSelected(60, std::nullopt));
    // The constructor turns a negative width into 0.
    EXPECT_EQ(TabFrame(5, -3).width, 0);
}

}  // namespace
}  // namespace kelo
