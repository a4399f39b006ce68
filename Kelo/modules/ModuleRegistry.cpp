/*
 * Keeps the registered tab modules with their enabled state and order, backed by a settings store.
 * registerModule and setEnabled call setActive on the module to match its enabled state. Every
 * mutation that gets through its checks ends in changed(), which bumps revision_ and notifies both
 * the signal and onChange. Order is computed on each query from registration order, the saved
 * order and a home-first rule.
 */
#include "Kelo/modules/ModuleRegistry.hpp"

#include "core/modules/ModuleLayout.hpp"

#include <algorithm>

namespace kelo {

ModuleRegistry::ModuleRegistry(ModuleSettingsStore store, std::vector<ModuleID> available, QObject* parent)
    : QObject(parent), store_(store), available_(std::move(available)) {}

bool ModuleRegistry::isAvailable(const ModuleID& id) const {
    return std::find(available_.begin(), available_.end(), id) != available_.end();
}

bool ModuleRegistry::registerModule(ModulePtr module) {
    if (!module) return false;
    const ModuleID id = module->descriptor().id;
    // A refused module never gets setActive and the revision stays the same.
    if (!isAvailable(id) || modulesByID_.count(id)) return false;
    modulesByID_.emplace(id, module);
    registrationOrder_.push_back(id);
    // A new module starts active or idle according to its stored or default enabled state.
    module->setActive(isEnabled(id));
    changed();
    return true;
}

bool ModuleRegistry::isEnabled(const ModuleID& id) const {
    auto it = modulesByID_.find(id);
    if (it == modulesByID_.end()) return false;
    // Home is enabled whatever the store says.
    if (id == KeloModuleAvailability::homeID) return true;
    // A stored choice wins over the descriptor's default.
    if (auto stored = store_.enabled(id)) return *stored;
    return it->second->descriptor().enabledByDefault;
}

ModuleRegistry::ModulePtr ModuleRegistry::module(const ModuleID& id) const {
    auto it = modulesByID_.find(id);
    return it == modulesByID_.end() ? nullptr : it->second;
}

std::vector<ModuleID> ModuleRegistry::orderedIDs() const {
    // The saved order is reconciled with registration order by ModuleLayout, then home is moved to
    // the front.
    return KeloModuleAvailability::homeFirst(ModuleLayout::ordered(registrationOrder_, store_.savedOrder()));
}

std::vector<ModuleRegistry::ModulePtr> ModuleRegistry::allInOrder() const {
    std::vector<ModulePtr> result;
    for (const auto& id : orderedIDs()) result.push_back(modulesByID_.at(id));
    return result;
}

std::vector<ModuleRegistry::ModulePtr> ModuleRegistry::tabs() const {
    std::vector<ModulePtr> result;
    for (const auto& id : orderedIDs()) {
        if (isEnabled(id)) result.push_back(modulesByID_.at(id));
    }
    return result;
}

std::vector<ModuleRegistry::ModulePtr> ModuleRegistry::configurableInOrder() const {
    std::vector<ModulePtr> result;
    for (const auto& id : orderedIDs()) {
        if (id != KeloModuleAvailability::homeID) result.push_back(modulesByID_.at(id));
    }
    return result;
}

std::optional<ModuleRegistry::CompactWinner> ModuleRegistry::compactCandidate() const {
    std::vector<CompactCandidate> candidates;
    for (const auto& module : tabs()) {
        if (auto state = module->compactState()) candidates.push_back({module->descriptor().id, *state});
    }
    // CompactSelector chooses among the bids of enabled tabs only; with no bids it yields nothing.
    auto chosen = CompactSelector::pick(candidates);
    if (!chosen) return std::nullopt;
    return CompactWinner{module(chosen->id), chosen->state};
}

void ModuleRegistry::setEnabled(bool enabled, const ModuleID& id) {
    // Home cannot be disabled; the stored value is left untouched.
    if (id == KeloModuleAvailability::homeID) return;
    auto target = module(id);
    // An unregistered id or an unchanged state is ignored, with no store write and no
    // notification.
    if (!target || isEnabled(id) == enabled) return;
    store_.setEnabled(id, enabled);
    target->setActive(enabled);
    changed();
}

// For example, with ids [musica, clipboard, notas, calculadora], offsets {0} and destination 2:
// musica is moved, and rest reaches [clipboard] when i = 2, so insertAt = 1. The result is
// [clipboard, musica, notas, calculadora].
void ModuleRegistry::move(const std::set<int>& offsets, int destination) {
    std::vector<ModuleID> ids;
    for (const auto& m : configurableInOrder()) ids.push_back(m->descriptor().id);
    const int count = static_cast<int>(ids.size());
    std::vector<ModuleID> moved;
    std::vector<ModuleID> rest;
    int insertAt = 0;  // position in `rest` before which the moved ones go
    for (int i = 0; i < count; ++i) {
        const bool isMoved = offsets.count(i) != 0;
        if (i == destination) insertAt = static_cast<int>(rest.size());
        (isMoved ? moved : rest).push_back(ids[static_cast<std::size_t>(i)]);
    }
    // A destination at or past the end appends the moved modules.
    if (destination >= count) insertAt = static_cast<int>(rest.size());
    // A negative destination puts them at the front.
    if (destination < 0) insertAt = 0;
    rest.insert(rest.begin() + insertAt, moved.begin(), moved.end());
    store_.setSavedOrder(rest);
    // This notifies even when the order comes out unchanged.
    changed();
}

void ModuleRegistry::applyOrder(const std::vector<ModuleID>& ids) {
    // The imported ids lead, and the current order supplies the rest.
    store_.setSavedOrder(ModuleLayout::ordered(orderedIDs(), ids));
    changed();
}

void ModuleRegistry::changed() {
    // The revision counts every accepted change, starting from 0.
    ++revision_;
    emit revisionChanged(revision_);
    if (onChange) onChange();
}

}  // namespace kelo
