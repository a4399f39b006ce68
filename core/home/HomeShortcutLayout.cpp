/*
 * Lays out the home shortcut area. make lists at most maxCornerShortcuts shortcut cells plus a
 * trailing add cell, then splits them into rows based on width and count. cellSize divides a row's
 * width and the area's height among the cells after the gaps.
 */
#include "core/home/HomeShortcutLayout.hpp"

#include "core/home/KeloHomeBento.hpp"

#include <algorithm>

namespace kelo {

HomeShortcutLayout HomeShortcutLayout::make(std::int64_t shortcutCount, bool fullWidth) {
    // A negative count gives no shortcuts. A count of 10 is cut to the maximum.
    const std::int64_t shown = std::clamp<std::int64_t>(shortcutCount, 0, KeloHomeBento::maxCornerShortcuts);
    std::vector<HomeShortcutCell> cells;
    for (int i = 0; i < static_cast<int>(shown); ++i) cells.push_back(HomeShortcutCell::shortcut(i));
    // The add cell is always present and always last.
    cells.push_back(HomeShortcutCell::add());

    HomeShortcutLayout layout;
    if (fullWidth || cells.size() == 1) {
        layout.rows.push_back(std::move(cells));
    } else if (cells.size() == 2) {
        layout.rows.push_back({cells[0]});
        layout.rows.push_back({cells[1]});
    } else {
        layout.rows.emplace_back(cells.begin(), cells.begin() + 2);
        layout.rows.emplace_back(cells.begin() + 2, cells.end());
    }
    return layout;
}

std::size_t HomeShortcutLayout::cellCount() const {
    std::size_t count = 0;
    for (const auto& row : rows) count += row.size();
    return count;
}

HomeShortcutCellSize HomeShortcutLayout::cellSize(std::int64_t row, double width, double height, double gap) const {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return {};
    const auto n = static_cast<double>(rows[static_cast<std::size_t>(row)].size());
    // An empty row returns 0 × 0 instead of dividing by zero.
    if (n == 0) return {};
    const auto r = static_cast<double>(rows.size());
    // For example, two cells at width 200 with gap 8 give (200 − 8) / 2 = 96, and two rows at
    // height 100 give 46.
    const double cellWidth = (width - gap * (n - 1)) / n;
    const double cellHeight = (height - gap * (r - 1)) / r;
    // Not a number counts as negative.
    return {cellWidth >= 0 ? cellWidth : 0, cellHeight >= 0 ? cellHeight : 0};
}

}  // namespace kelo
