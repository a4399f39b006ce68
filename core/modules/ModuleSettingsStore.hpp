#pragma once

#include "core/modules/ModuleID.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

class Defaults;

// Each module's enabled flag and the user's tab order, in the user defaults.
class ModuleSettingsStore {
public:
    explicit ModuleSettingsStore(Defaults& defaults, std::string enabledKeyPrefix = "kelo.module.enabled.",
                                 std::string orderKey = "kelo.module.order",
                                 std::string migratedV01Key = "kelo.module.migratedV01");

    // The stored flag read the defaults' way, or nothing when the key holds no value.
    std::optional<bool> enabled(const ModuleID& id) const;
    void setEnabled(const ModuleID& id, bool enabled);

    // Empty when missing or not an array of strings.
    std::vector<ModuleID> savedOrder() const;
    void setSavedOrder(const std::vector<ModuleID>& ids);

    // One-time: gives every visible module an explicit flag (at least one on)
    // and keeps only visible ids in a saved order.
    void migrateToV01IfNeeded();

    std::string enabledKey(const ModuleID& id) const { return enabledKeyPrefix_ + id.rawValue; }
    const std::string& orderKey() const { return orderKey_; }
    const std::string& migratedV01Key() const { return migratedV01Key_; }

private:
    Defaults& defaults_;
    std::string enabledKeyPrefix_;
    std::string orderKey_;
    std::string migratedV01Key_;
};

}  // namespace kelo
