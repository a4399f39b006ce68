/*
 * Pure arithmetic for the tab strip. It builds shortcut labels, steps between tabs with wrapping,
 * repairs a stale selection, works out how many chips fit, and splits indices into visible and
 * overflow lists keeping the selection visible. TabDragMath supports the sliding selector: it
 * finds the chip nearest a point, keeps the selector inside the rail, and tests whether a drag
 * starts on the selected chip. No state is kept between calls.
 */
#include "core/shell/TabBarLayout.hpp"

#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

std::optional<std::string> TabBarLayout::shortcutLabel(int tabIndex) {
    // Only indices 0 to 8 get a label, which gives nine shortcuts.
    if (tabIndex < 0 || tabIndex > 8) return std::nullopt;
    return "Ctrl+" + std::to_string(tabIndex + 1);
}

std::optional<int> TabBarLayout::neighbor(std::optional<int> current, int count, bool forward) {
    if (count <= 0) return std::nullopt;
    // A missing or out-of-range current index restarts at 0 instead of stepping. With 5 tabs, a
    // current index of 7 gives 0.
    if (!current || *current < 0 || *current >= count) return 0;
    // Adding count before the modulo keeps a backward step non-negative: stepping back from 0 with
    // 5 tabs gives (0 - 1 + 5) % 5 = 4.
    return forward ? (*current + 1) % count : (*current - 1 + count) % count;
}

std::optional<ModuleID> TabBarLayout::resolveSelection(const std::optional<ModuleID>& current,
                                                       const std::vector<ModuleID>& tabs) {
    // The current selection is kept only while it is still one of the tabs.
    if (current && std::find(tabs.begin(), tabs.end(), *current) != tabs.end()) return current;
    if (tabs.empty()) return std::nullopt;
    return tabs.front();
}

int TabBarLayout::maxVisible(double width, double tabWidth, double reserved) {
    // The negated test also catches a NaN tabWidth, because NaN > 0 is false.
    if (!(tabWidth > 0)) return 1;
    // For example, (300 - 40) / 80 = 3.25 floors to 3. A negative result, or an empty optional
    // from checkedInt (as for 1e300 / 1e-300 or NaN), ends up as 1.
    const auto count = checkedInt(std::floor((width - reserved) / tabWidth));
    return std::max(count.value_or(1), 1);
}

TabBarSplit TabBarLayout::split(int count, int maxVisible, std::optional<int> selected) {
    TabBarSplit result;
    if (count <= 0) return result;
    // A maxVisible below 1 is treated as 1.
    const int m = std::max(maxVisible, 1);
    for (int i = 0; i < std::min(m, count); ++i) result.visible.push_back(i);
    // A selected tab that did not fit replaces the last visible slot. For 6 tabs, 3 visible and
    // selection 4, {0, 1, 2} becomes {0, 1, 4}.
    if (m < count && selected && *selected >= 0 && *selected < count &&
        std::find(result.visible.begin(), result.visible.end(), *selected) == result.visible.end()) {
        result.visible.back() = *selected;
    }
    // Sorting restores tab order after the swap, for the case where a single slot already holds a
    // larger index.
    std::sort(result.visible.begin(), result.visible.end());
    // Overflow is every index that is not visible, in ascending order.
    for (int i = 0; i < count; ++i) {
        if (std::find(result.visible.begin(), result.visible.end(), i) == result.visible.end()) {
            result.overflow.push_back(i);
        }
    }
    return result;
}

std::optional<int> TabDragMath::nearestIndex(double x, const std::vector<TabFrame>& frames) {
    std::optional<int> best;
    double bestDistance = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double distance = std::fabs(frames[i].midX() - x);
        // The strict less-than keeps the lower index when two middles are equally close.
        // bestDistance is read only once best is set.
        if (!best || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

double TabDragMath::clampedCenter(double x, double width, double railMin, double railMax) {
    // The selector's centre must stay half a chip inside each end of the rail. With width 30 on a
    // rail from 10 to 110, the centre is held between 25 and 95.
    const double half = width / 2;
    const double lo = railMin + half;
    const double hi = railMax - half;
    // When the rail is narrower than the chip, the selector centres on the rail.
    if (hi < lo) return (railMin + railMax) / 2;
    return std::clamp(x, lo, hi);
}

double TabDragMath::widthUnder(double x, const std::vector<TabFrame>& frames, double fallback) {
    const auto index = nearestIndex(x, frames);
    // The fallback is used only when there are no frames.
    return index ? frames[static_cast<std::size_t>(*index)].width : fallback;
}

bool TabDragMath::startsOnSelected(double x, const std::optional<TabFrame>& selected) {
    // Both edges count as on the chip, so 50 and 90 are inside the frame {50, 40} and 91 is not.
    return selected && selected->minX <= x && x <= selected->maxX();
}

}  // namespace kelo
