#pragma once

#include "core/modules/ModuleID.hpp"

#include <map>
#include <optional>
#include <vector>

namespace kelo {

// Tab-order rules and the digit keys (Ctrl+1 … Ctrl+9).
namespace ModuleLayout {

inline constexpr int maxDigitShortcuts = 9;

// Every available id once: the saved ones first in saved order, then the rest
// in available order. Unknown saved ids and repeats are dropped.
std::vector<ModuleID> ordered(const std::vector<ModuleID>& available, const std::vector<ModuleID>& saved);

// i + 1 for tab indexes 0…8.
std::optional<int> digit(int tabIndex);
// d − 1 when 1 ≤ d ≤ 9 and d ≤ tabCount.
std::optional<int> tabIndex(int digit, int tabCount);

}  // namespace ModuleLayout

// Which modules this version shows.
namespace KeloModuleAvailability {

inline const ModuleID homeID{"home"};
const std::vector<ModuleID>& visibleOrder();  // musica, clipboard, notas, calculadora
const std::vector<ModuleID>& hiddenInV01();  // held back: agenda, slack, cafeina, pomodoro, cursor, sobre

bool isAvailable(const ModuleID& id);
// The ids a module registry accepts: home, the visible ones, then those of
// `heldBack` that hiddenInV01 lists, in its order (held-back ones are let in
// only by `kelo --held-back-modules`).
std::vector<ModuleID> availableIDs(const std::vector<ModuleID>& heldBack = {});
// "home" moved to the front (repeats dropped); a list without it is unchanged.
std::vector<ModuleID> homeFirst(const std::vector<ModuleID>& ids);
std::vector<ModuleID> migratedOrder(const std::vector<ModuleID>& saved);
// The four visible modules' flags after the one-time migration: saved or true,
// and all true when none would be.
std::map<ModuleID, bool> migratedEnabled(const std::map<ModuleID, bool>& saved);

}  // namespace KeloModuleAvailability

}  // namespace kelo
