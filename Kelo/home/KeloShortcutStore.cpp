/*
 * Keeps the user's shortcut list in memory over a defaults-backed data store: it is loaded once
 * when the object is built, replaced by setUser, which signals only on a real change, and written
 * back only by save().
 */
#include "Kelo/home/KeloShortcutStore.hpp"

#include "core/home/KeloUserShortcuts.hpp"

namespace kelo {

// user_ is loaded from store_; this works only because store_ is declared first and so is built
// first.
KeloShortcutStore::KeloShortcutStore(Defaults& defaults, DiagnosticsLog* log, QObject* parent)
    : QObject(parent),
      store_(defaults),
      user_(KeloUserShortcuts::load(store_, log)) {}

void KeloShortcutStore::setUser(std::vector<KeloShortcut> user) {
    if (user == user_) return;
    user_ = std::move(user);
    emit userChanged();
}

bool KeloShortcutStore::save() {
    return KeloUserShortcuts::save(user_, store_);
}

}  // namespace kelo
