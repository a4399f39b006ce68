/*
 * Holds the preferences loaded from the store at construction and applies each edit to a copy, so
 * a clamped-away or no-op edit changes nothing.
 */
#include "Kelo/shell/ShellPreferencesModel.hpp"

namespace kelo {

ShellPreferencesModel::ShellPreferencesModel(ShellPreferencesStore store, QObject* parent)
    : QObject(parent),
      store_(store),
      prefs_(store_.load()) {}

void ShellPreferencesModel::update(const std::function<void(ShellPreferences&)>& change) {
    // Editing a copy lets the clamped result be compared with the current value before anything is
    // published.
    ShellPreferences next = prefs_;
    change(next);
    next = next.clamped();
    if (next == prefs_) return;
    prefs_ = next;
    emit prefsChanged(prefs_);
    store_.save(prefs_);
    if (onChange) onChange(prefs_);
}

}  // namespace kelo
