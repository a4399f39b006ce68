#pragma once

#include "core/modules/ModuleID.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The horizontal extent of a tab chip in the strip.
struct TabFrame {
    double minX = 0;
    double width = 0;

    TabFrame() = default;
    TabFrame(double minX, double width) : minX(minX), width(width < 0 ? 0 : width) {}
    double maxX() const { return minX + width; }
    double midX() const { return minX + width * 0.5; }
    bool operator==(const TabFrame&) const = default;
};

struct TabBarSplit {
    std::vector<int> visible;
    std::vector<int> overflow;
    bool operator==(const TabBarSplit&) const = default;
};

// Tab stepping, selection repair and shortcut labels.
namespace TabBarLayout {

// "Ctrl+1" … "Ctrl+9" (Ctrl plays ⌘ on this desktop) for indices 0…8.
std::optional<std::string> shortcutLabel(int tabIndex);
// One step away, wrapping; 0 for a current index that is none or out of range.
std::optional<int> neighbor(std::optional<int> current, int count, bool forward);
// The current selection when still among the tabs, else the first tab.
std::optional<ModuleID> resolveSelection(const std::optional<ModuleID>& current, const std::vector<ModuleID>& tabs);
// At least 1, also for widths that give no finite count.
int maxVisible(double width, double tabWidth, double reserved);
TabBarSplit split(int count, int maxVisible, std::optional<int> selected);

}  // namespace TabBarLayout

// The arithmetic of the sliding selector.
namespace TabDragMath {

inline constexpr double minimumDragDistance = 4;

// The frame whose middle is closest to x; the lower index on a tie.
std::optional<int> nearestIndex(double x, const std::vector<TabFrame>& frames);
double clampedCenter(double x, double width, double railMin, double railMax);
double widthUnder(double x, const std::vector<TabFrame>& frames, double fallback);
bool startsOnSelected(double x, const std::optional<TabFrame>& selected);

}  // namespace TabDragMath

}  // namespace kelo
