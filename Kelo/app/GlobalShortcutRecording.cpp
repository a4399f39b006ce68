/*
 * Each recorder change writes the settings through HotKeyCatalog first and only then calls regrab,
 * so the grab reads the chord that was just stored.
 */
#include "Kelo/app/GlobalShortcutRecording.hpp"

namespace kelo {

std::optional<KeyCombo> GlobalShortcutRecording::current(const std::string& name) const {
    return HotKeyCatalog::current(defaults_, name);
}

ShortcutRecording::GrabResult GlobalShortcutRecording::record(const std::string& name, const KeyCombo& combo) {
    HotKeyCatalog::record(defaults_, name, combo);
    return shortcut_.regrab(name);
}

void GlobalShortcutRecording::clear(const std::string& name) {
    HotKeyCatalog::record(defaults_, name, std::nullopt);
    // The grab outcome is dropped: with no chord stored, regrab releases the old chord and grabs
    // nothing.
    shortcut_.regrab(name);
}

ShortcutRecording::GrabResult GlobalShortcutRecording::reset(const std::string& name) {
    HotKeyCatalog::resetToDefault(defaults_, name);
    return shortcut_.regrab(name);
}

std::vector<std::string> GlobalShortcutRecording::advice(const std::string& name) const {
    if (name != HotKeyCatalog::togglePanel) return {};
    return shortcut_.adviceMessages();
}

}  // namespace kelo
