#pragma once

#include "core/modules/ModuleLayout.hpp"
#include "core/modules/ModuleSettingsStore.hpp"
#include "Kelo/modules/KeloModule.hpp"

#include <functional>
#include <memory>
#include <QObject>
#include <set>
#include <unordered_map>
#include <vector>

namespace kelo {

// The registered tab modules with their enabled state and order. Main thread only.
// Home is always enabled and first; only the ids it is given as available
// register (by default the visible ones); nothing unregisters.
class ModuleRegistry final : public QObject {
    Q_OBJECT
public:
    using ModulePtr = std::shared_ptr<KeloModule>;

    struct CompactWinner {
        ModulePtr module;
        CompactState state;
    };

    explicit ModuleRegistry(ModuleSettingsStore store,
                            std::vector<ModuleID> available = KeloModuleAvailability::availableIDs(),
                            QObject* parent = nullptr);

    bool isAvailable(const ModuleID& id) const;

    // False (and nothing changes) for an unavailable or already registered id.
    bool registerModule(ModulePtr module);

    bool isEnabled(const ModuleID& id) const;
    ModulePtr module(const ModuleID& id) const;
    std::vector<ModulePtr> allInOrder() const;
    // The enabled modules in tab order: what the tab bar shows.
    std::vector<ModulePtr> tabs() const;
    // Every registered module but home, in tab order.
    std::vector<ModulePtr> configurableInOrder() const;
    std::optional<CompactWinner> compactCandidate() const;

    void setEnabled(bool enabled, const ModuleID& id);
    // Moves the configurable modules at `offsets` before the one at `destination`.
    void move(const std::set<int>& offsets, int destination);
    // Imposes an order (settings import).
    void applyOrder(const std::vector<ModuleID>& ids);

    int revision() const { return revision_; }
    ModuleSettingsStore& store() { return store_; }
    const ModuleSettingsStore& store() const { return store_; }

    std::function<void()> onChange;

signals:
    void revisionChanged(int revision);

private:
    std::vector<ModuleID> orderedIDs() const;
    void changed();

    ModuleSettingsStore store_;
    std::vector<ModuleID> available_;
    std::unordered_map<ModuleID, ModulePtr> modulesByID_;
    std::vector<ModuleID> registrationOrder_;
    int revision_ = 0;
};

}  // namespace kelo
