/*
 * Implements the small behaviours of the backup document model: the allowed shortcut names and
 * their Portuguese labels, section-key lookup, emptiness, and a copy of the settings limited to
 * chosen module ids.
 */
#include "core/settings/SettingsBackupDocument.hpp"

#include "core/app/HotKeyCatalog.hpp"

#include <algorithm>

namespace kelo {

// Whatever HotKeyCatalog lists is allowed, returned by reference.
const std::vector<std::string>& BackupShortcutNames::allowed() {
    return HotKeyCatalog::names();
}

std::string BackupShortcutNames::label(std::string_view name) {
    // Each known catalog name is compared in turn; the first match wins.
    if (name == HotKeyCatalog::togglePanel) return "Abrir/fechar o painel";
    if (name == HotKeyCatalog::openClipboard) return "Abrir o Clipboard";
    if (name == HotKeyCatalog::pastePlainText) return "Colar como texto simples";
    if (name == HotKeyCatalog::toggleCaffeine) return "Ligar/desligar a cafeína";
    return std::string(name);
}

// A linear scan over the eight fixed keys; the comparison is exact, so "Modules" is unknown.
bool BackupSettings::isKnownSectionKey(std::string_view key) {
    return std::find(knownSectionKeys.begin(), knownSectionKeys.end(), key) != knownSectionKeys.end();
}

bool BackupSettings::isEmpty() const {
    return !modules && !shell && !clipboard && !notes && !meetings && !caffeine && !pomodoro && !shortcuts;
}

// Every other section is copied unchanged, and a copy without a modules section equals *this.
BackupSettings BackupSettings::restrictingModules(const std::set<std::string>& ids) const {
    BackupSettings copy = *this;
    if (!copy.modules) return copy;
    std::erase_if(copy.modules->order, [&](const std::string& id) { return !ids.contains(id); });
    std::erase_if(copy.modules->enabled, [&](const auto& entry) { return !ids.contains(entry.first); });
    return copy;
}

}  // namespace kelo
