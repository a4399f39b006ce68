/*
 * Implements tab ordering, the mapping between tab indexes and digit keys, the lists of visible
 * and held-back modules, and the one-time migration helpers. ModuleSettingsStore applies those
 * helpers to stored settings.
 */
#include "core/modules/ModuleLayout.hpp"

#include <algorithm>
#include <unordered_set>

namespace kelo {

std::vector<ModuleID> ModuleLayout::ordered(const std::vector<ModuleID>& available,
                                            const std::vector<ModuleID>& saved) {
    // availableSet filters out unknown ids, and placed records what is already output, so each id
    // appears once. Example: available {a,b,c} with saved {c,x,c,a} gives c, a (x is unknown, the
    // second c is a repeat), then b.
    const std::unordered_set<ModuleID> availableSet(available.begin(), available.end());
    std::unordered_set<ModuleID> placed;
    std::vector<ModuleID> result;
    for (const auto& id : saved) {
        if (availableSet.count(id) && placed.insert(id).second) result.push_back(id);
    }
    for (const auto& id : available) {
        // The second pass appends the available ids the saved list did not place, in available
        // order.
        if (placed.insert(id).second) result.push_back(id);
    }
    return result;
}

std::optional<int> ModuleLayout::digit(int tabIndex) {
    // Indexes 0…8 map to 1…9; anything else has no key.
    if (tabIndex < 0 || tabIndex >= maxDigitShortcuts) return std::nullopt;
    return tabIndex + 1;
}

std::optional<int> ModuleLayout::tabIndex(int digit, int tabCount) {
    // A digit past the tab count has no tab: tabIndex(3, 2) is empty.
    if (digit < 1 || digit > maxDigitShortcuts || digit > tabCount) return std::nullopt;
    return digit - 1;
}

const std::vector<ModuleID>& KeloModuleAvailability::visibleOrder() {
    // A function-local static built on first use, so the returned reference stays valid.
    static const std::vector<ModuleID> ids{"musica", "clipboard", "notas", "calculadora"};
    return ids;
}

const std::vector<ModuleID>& KeloModuleAvailability::hiddenInV01() {
    static const std::vector<ModuleID> ids{"agenda", "slack", "cafeina", "pomodoro", "cursor", "sobre"};
    return ids;
}

bool KeloModuleAvailability::isAvailable(const ModuleID& id) {
    const auto& visible = visibleOrder();
    // home is not in visibleOrder, so it is checked on its own. The comparison is case-sensitive,
    // so "Home" is not available.
    return id == homeID || std::find(visible.begin(), visible.end(), id) != visible.end();
}

std::vector<ModuleID> KeloModuleAvailability::availableIDs(const std::vector<ModuleID>& heldBack) {
    std::vector<ModuleID> result{homeID};
    result.insert(result.end(), visibleOrder().begin(), visibleOrder().end());
    // The loop runs over hiddenInV01, not over heldBack. The result therefore follows
    // hiddenInV01's order, and ids it does not list, or repeats in heldBack, add nothing.
    for (const auto& id : hiddenInV01()) {
        if (std::find(heldBack.begin(), heldBack.end(), id) != heldBack.end()) result.push_back(id);
    }
    return result;
}

std::vector<ModuleID> KeloModuleAvailability::homeFirst(const std::vector<ModuleID>& ids) {
    // A list without home is returned unchanged.
    if (std::find(ids.begin(), ids.end(), homeID) == ids.end()) return ids;
    std::vector<ModuleID> result{homeID};
    for (const auto& id : ids) {
        // Every copy of home is skipped, so repeats of home collapse. Repeats of other ids are
        // kept.
        if (id != homeID) result.push_back(id);
    }
    return result;
}

std::vector<ModuleID> KeloModuleAvailability::migratedOrder(const std::vector<ModuleID>& saved) {
    // Only visibleOrder counts as available, so home and held-back ids drop out: {home,
    // calculadora, agenda} gives calculadora, musica, clipboard, notas.
    return ModuleLayout::ordered(visibleOrder(), saved);
}

std::map<ModuleID, bool> KeloModuleAvailability::migratedEnabled(const std::map<ModuleID, bool>& saved) {
    std::map<ModuleID, bool> result;
    bool anyOn = false;
    for (const auto& id : visibleOrder()) {
        auto it = saved.find(id);
        // A visible module with no saved flag counts as on. Saved ids outside visibleOrder are
        // ignored.
        const bool on = it == saved.end() ? true : it->second;
        result[id] = on;
        anyOn = anyOn || on;
    }
    // If all four would be off, all are turned on, so at least one visible module stays enabled.
    if (!anyOn) {
        for (auto& [id, on] : result) on = true;
    }
    return result;
}

}  // namespace kelo
