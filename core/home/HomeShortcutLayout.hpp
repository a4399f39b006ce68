#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelo {

// One cell of the Home shortcut area: the shortcut at an index of the list
// the cells were made for, or the "Adicionar atalho" tile.
struct HomeShortcutCell {
    enum class Kind { shortcut, add };
    Kind kind = Kind::add;
    int index = 0;  // for a shortcut cell

    static HomeShortcutCell shortcut(int index) { return {Kind::shortcut, index}; }
    static HomeShortcutCell add() { return {Kind::add, 0}; }

    bool operator==(const HomeShortcutCell&) const = default;
};

struct HomeShortcutCellSize {
    double width = 0;
    double height = 0;
    bool operator==(const HomeShortcutCellSize&) const = default;
};

// Shortcuts are drawn as mini tiles; no other placement exists yet.
enum class HomeShortcutPlacement { miniTiles };

// The rows of the shortcut area, top to bottom, cells left to right.
struct HomeShortcutLayout {
    static constexpr double gap = 8;  // between rows and between cells
    static constexpr double minimumCellHeight = 36;
    static constexpr double minimumAreaHeight = 94;

    std::vector<std::vector<HomeShortcutCell>> rows;

    // Up to three shortcut cells, then the add cell. One row when the area
    // spans its row or holds one cell; a shortcut above the add cell when it
    // holds two; otherwise two cells, then the rest.
    static HomeShortcutLayout make(std::int64_t shortcutCount, bool fullWidth);

    std::size_t cellCount() const;
    // Each cell's size in one row of an area of that size; 0 × 0 for a row
    // that does not exist; a side that the gaps use up is 0.
    HomeShortcutCellSize cellSize(std::int64_t row, double width, double height, double gap) const;

    bool operator==(const HomeShortcutLayout&) const = default;
};

}  // namespace kelo

template <>
struct std::hash<kelo::HomeShortcutCell> {
    std::size_t operator()(const kelo::HomeShortcutCell& cell) const noexcept {
        return cell.kind == kelo::HomeShortcutCell::Kind::add ? std::size_t{0x9e3779b9} : std::hash<int>{}(cell.index);
    }
};
