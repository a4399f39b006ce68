/*
 * Implements the Home look's two functions: trimming shortcuts to the corner limit and resolving
 * tile visibility.
 */
#include "core/home/KeloHomeBento.hpp"

namespace kelo {

std::vector<KeloShortcut> KeloHomeBento::cornerShortcuts(const std::vector<KeloShortcut>& shortcuts) {
    if (shortcuts.size() <= static_cast<std::size_t>(maxCornerShortcuts)) return shortcuts;
    return {shortcuts.begin(), shortcuts.begin() + maxCornerShortcuts};
}

HomeBentoVisibility HomeBentoVisibility::resolve(bool musicEnabled, bool clipboardEnabled) {
    // Lyrics follow music, and the disabled flag is music's inverse.
    return {musicEnabled, clipboardEnabled, !musicEnabled};
}

}  // namespace kelo
