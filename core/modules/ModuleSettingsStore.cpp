/*
 * Keeps each module's enabled flag under its own key and the tab order as a string array in
 * Defaults, and runs a one-time migration guarded by a flag key. The migration reads the saved
 * flags through enabled, writes back the migratedEnabled result for the four visible modules,
 * rewrites the order only if one is stored, then sets the guard.
 */
#include "core/modules/ModuleSettingsStore.hpp"

#include "core/modules/ModuleLayout.hpp"
#include "core/settings/Defaults.hpp"

namespace kelo {

ModuleSettingsStore::ModuleSettingsStore(Defaults& defaults, std::string enabledKeyPrefix, std::string orderKey,
                                         std::string migratedV01Key)
    : defaults_(defaults),
      enabledKeyPrefix_(std::move(enabledKeyPrefix)),
      orderKey_(std::move(orderKey)),
      migratedV01Key_(std::move(migratedV01Key)) {}

std::optional<bool> ModuleSettingsStore::enabled(const ModuleID& id) const {
    const std::string key = enabledKey(id);
    // Empty means the flag was never stored, which is different from false. The migration relies
    // on this to turn missing flags on.
    if (!defaults_.contains(key)) return std::nullopt;
    return defaults_.boolValue(key);
}

void ModuleSettingsStore::setEnabled(const ModuleID& id, bool enabled) {
    defaults_.set(enabledKey(id), enabled);
}

std::vector<ModuleID> ModuleSettingsStore::savedOrder() const {
    std::vector<ModuleID> ids;
    // With nothing stored, the result is an empty list.
    if (auto raw = defaults_.stringArray(orderKey_)) {
        for (auto& s : *raw) ids.emplace_back(std::move(s));
    }
    return ids;
}

void ModuleSettingsStore::setSavedOrder(const std::vector<ModuleID>& ids) {
    DefaultsValue::Array raw;
    for (const auto& id : ids) raw.emplace_back(id.rawValue);
    defaults_.set(orderKey_, std::move(raw));
}

void ModuleSettingsStore::migrateToV01IfNeeded() {
    // Once the guard flag reads true, the migration does nothing.
    if (defaults_.boolValue(migratedV01Key_)) return;
    std::map<ModuleID, bool> saved;
    for (const auto& id : KeloModuleAvailability::visibleOrder()) {
        if (auto flag = enabled(id)) saved[id] = *flag;
    }
    const auto flags = KeloModuleAvailability::migratedEnabled(saved);
    // Writes a flag for every visible id, including ones never stored. at cannot miss, because
    // migratedEnabled returns every visible id.
    for (const auto& id : KeloModuleAvailability::visibleOrder()) setEnabled(id, flags.at(id));
    // The order is rewritten only when one is stored, so a user without a saved order keeps none
    // and gets the default order.
    if (defaults_.contains(orderKey_)) setSavedOrder(KeloModuleAvailability::migratedOrder(savedOrder()));
    // The guard is set only after the flags and the order are written.
    defaults_.set(migratedV01Key_, true);
}

}  // namespace kelo
