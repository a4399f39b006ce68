/*
 * Checks make's rows for counts from negative to above the maximum, in both widths. Also checks
 * cellSize on real, missing and empty rows, and that the cell hash lets a set collapse equal
 * cells.
 */
#include "core/home/HomeShortcutLayout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <unordered_set>

namespace kelo {

// gtest looks PrintTo up in the type's namespace, so it sits in kelo rather than in the anonymous
// namespace. Failures then print "add" or "shortcut(i)".
void PrintTo(const HomeShortcutCell& cell, std::ostream* out) {
    if (cell.kind == HomeShortcutCell::Kind::add) {
        *out << "add";
    } else {
        *out << "shortcut(" << cell.index << ")";
    }
}

namespace {

const HomeShortcutCell add = HomeShortcutCell::add();
HomeShortcutCell s(int i) {
    return HomeShortcutCell::shortcut(i);
}

TEST(HomeShortcutLayoutTest, Make) {
    using Rows = std::vector<std::vector<HomeShortcutCell>>;
    const struct {
        std::int64_t count;
        bool fullWidth;
        Rows rows;
    } cases[] = {
        {-1, false, {{add}}},
        {-1, true, {{add}}},
        {0, false, {{add}}},
        {0, true, {{add}}},
        {1, false, {{s(0)}, {add}}},
        {1, true, {{s(0), add}}},
        {2, false, {{s(0), s(1)}, {add}}},
        {2, true, {{s(0), s(1), add}}},
        {3, false, {{s(0), s(1)}, {s(2), add}}},
        {3, true, {{s(0), s(1), s(2), add}}},
        {10, false, {{s(0), s(1)}, {s(2), add}}},
        {10, true, {{s(0), s(1), s(2), add}}},
    };
    for (const auto& c : cases) {
        const auto layout = HomeShortcutLayout::make(c.count, c.fullWidth);
        EXPECT_EQ(layout.rows, c.rows) << c.count << (c.fullWidth ? " full" : "");
        std::size_t cells = 0;
        for (const auto& row : c.rows) cells += row.size();
        // cellCount must equal the sum of the expected row sizes.
        EXPECT_EQ(layout.cellCount(), cells);
    }
}

TEST(HomeShortcutLayoutTest, CellSize) {
    const auto two = HomeShortcutLayout::make(3, false);  // [[s0, s1], [s2, add]]
    const auto one = HomeShortcutLayout::make(3, true);  // [[s0, s1, s2, add]]
    const auto stacked = HomeShortcutLayout::make(1, false);  // [[s0], [add]]
    // Cases hold references to the layouts above, which outlive the loop.
    const struct {
        const HomeShortcutLayout& layout;
        std::int64_t row;
        double width;
        double height;
        HomeShortcutCellSize size;
    } cases[] = {
        {two, 0, 200, 100, {96, 46}}, {two, 1, 200, 100, {96, 46}}, {two, 2, 200, 100, {0, 0}},  // rows count from 0
        {two, -1, 200, 100, {0, 0}},  {one, 0, 232, 50, {52, 50}},  {stacked, 1, 80, 94, {80, 43}},
        {one, 0, 20, 50, {0, 50}},  // the three gaps take more than the width
        {two, 0, 200, 4, {96, 0}},    {two, 0, -10, -10, {0, 0}},   {two, 0, std::nan(""), 100, {0, 46}},
    };
    // For example, one row of four at width 232 gives (232 − 24) / 4 = 52. stacked at height 94
    // gives (94 − 8) / 2 = 43.
    for (const auto& c : cases) {
        EXPECT_EQ(c.layout.cellSize(c.row, c.width, c.height, HomeShortcutLayout::gap), c.size)
            << c.row << " " << c.width << "x" << c.height;
    }
    // A default layout has no rows, so any row index gives 0 × 0.
    EXPECT_EQ(HomeShortcutLayout{}.cellSize(0, 100, 100, 8), (HomeShortcutCellSize{0, 0}));
    // One empty row exercises the zero-cell branch.
    HomeShortcutLayout emptyRow{{{}}};
    EXPECT_EQ(emptyRow.cellSize(0, 100, 100, 8), (HomeShortcutCellSize{0, 0}));
}

TEST(HomeShortcutLayoutTest, CellsHash) {
    // The second s(0) equals the first and hashes the same, leaving three cells.
    std::unordered_set<HomeShortcutCell> cells = {s(0), s(1), add, s(0)};
    EXPECT_EQ(cells.size(), 3u);
    EXPECT_TRUE(cells.contains(add));
}

}  // namespace
}  // namespace kelo
