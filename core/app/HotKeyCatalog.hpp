#pragma once

#include "core/settings/ShortcutAdvisor.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

class Defaults;

// A key with modifiers. `key` is the key's name as X11 keysyms spell it
// ("space", "v", "c", "F5"), so the platform can grab it directly.
struct KeyCombo {
    std::string key;
    ShortcutModifiers modifiers;
    bool operator==(const KeyCombo&) const = default;
};

// The named system-wide shortcuts, their defaults and their stored recordings.
namespace HotKeyCatalog {

inline constexpr const char* togglePanel = "togglePanel";
inline constexpr const char* openClipboard = "openClipboard";
inline constexpr const char* pastePlainText = "pastePlainText";
inline constexpr const char* toggleCaffeine = "toggleCaffeine";

const std::vector<std::string>& names();
std::optional<KeyCombo> defaultCombo(const std::string& name);

// The user's recording is kept under "kelo.shortcuts.<name>" as a dictionary
// {"key": text, "modifiers": integer}; an empty text there means "no shortcut".
std::string defaultsKey(const std::string& name);
std::optional<KeyCombo> current(const Defaults& defaults, const std::string& name);
void record(Defaults& defaults, const std::string& name, const std::optional<KeyCombo>& combo);
void resetToDefault(Defaults& defaults, const std::string& name);

// "Ctrl+Alt+Super+Espaço": how a combination is written on this desktop.
std::string describe(const KeyCombo& combo);
// The modifiers' part of that text: "Ctrl+Alt+Super+".
std::string modifierPrefix(ShortcutModifiers modifiers);

// The texts shown with the toggle-panel shortcut.
std::vector<std::string> adviceMessages(const Defaults& defaults);

}  // namespace HotKeyCatalog

}  // namespace kelo
