/*
 * Maps each named system-wide shortcut to a built-in default combination and to the user's
 * recording in Defaults, and turns combinations into display text and advice. current reads the
 * dictionary that record writes. resetToDefault removes that entry, so current falls back to
 * defaultCombo again. describe builds on modifierPrefix, and adviceMessages reads the toggle-panel
 * shortcut through current.
 */
#include "core/app/HotKeyCatalog.hpp"

#include "core/settings/Defaults.hpp"
#include "core/text/Folding.hpp"

namespace kelo {

namespace {
// Ctrl, Alt and Super together: the modifiers of every built-in default.
constexpr int kCtrlAltSuper = ShortcutModifiers::control | ShortcutModifiers::option | ShortcutModifiers::command;
}

const std::vector<std::string>& HotKeyCatalog::names() {
    // Built once, on the first call. pastePlainText is listed here, but defaultCombo gives it no
    // default.
    static const std::vector<std::string> all{togglePanel, openClipboard, pastePlainText, toggleCaffeine};
    return all;
}

std::optional<KeyCombo> HotKeyCatalog::defaultCombo(const std::string& name) {
    if (name == togglePanel) return KeyCombo{"space", {kCtrlAltSuper}};
    if (name == openClipboard) return KeyCombo{"v", {kCtrlAltSuper}};
    if (name == toggleCaffeine) return KeyCombo{"c", {kCtrlAltSuper}};
    return std::nullopt;
}

std::string HotKeyCatalog::defaultsKey(const std::string& name) {
    return "kelo.shortcuts." + name;
}

std::optional<KeyCombo> HotKeyCatalog::current(const Defaults& defaults, const std::string& name) {
    const auto stored = defaults.dictionary(defaultsKey(name));
    // Only a missing entry falls back to the default. An entry that is present is taken as the
    // user's choice, even when it says no shortcut.
    if (!stored) return defaultCombo(name);
    auto keyIt = stored->find("key");
    const auto* key = keyIt == stored->end() ? nullptr : keyIt->second.get<std::string>();
    if (!key || key->empty()) return std::nullopt;  // cleared by the user
    auto modsIt = stored->find("modifiers");
    // Missing modifiers read as none. The mask keeps the low four bits, so a stored 21 becomes 5.
    const int mods = modsIt == stored->end() ? 0 : static_cast<int>(Defaults::integerFrom(modsIt->second) & 15);
    return KeyCombo{*key, {mods}};
}

void HotKeyCatalog::record(Defaults& defaults, const std::string& name, const std::optional<KeyCombo>& combo) {
    DefaultsValue::Dictionary stored;
    // An absent combo is written as an empty key with no modifiers. current reads that back as
    // cleared, which differs from resetToDefault.
    stored["key"] = combo ? combo->key : std::string();
    stored["modifiers"] = combo ? combo->modifiers.rawValue : 0;
    defaults.set(defaultsKey(name), std::move(stored));
}

void HotKeyCatalog::resetToDefault(Defaults& defaults, const std::string& name) {
    defaults.remove(defaultsKey(name));
}

std::string HotKeyCatalog::modifierPrefix(ShortcutModifiers modifiers) {
    std::string out;
    if (modifiers.contains(ShortcutModifiers::control)) out += "Ctrl+";
    if (modifiers.contains(ShortcutModifiers::option)) out += "Alt+";
    if (modifiers.contains(ShortcutModifiers::shift)) out += "Shift+";
    if (modifiers.contains(ShortcutModifiers::command)) out += "Super+";
    return out;
}

std::string HotKeyCatalog::describe(const KeyCombo& combo) {
    const std::string out = modifierPrefix(combo.modifiers);
    if (combo.key == "space") return out + "Espaço";
    // A single-character key is upper-cased ("v" gives "V"). Longer names such as "F5" are shown
    // as stored.
    return out + (combo.key.size() == 1 ? text::uppercased(combo.key) : combo.key);
}

std::vector<std::string> HotKeyCatalog::adviceMessages(const Defaults& defaults) {
    const auto combo = current(defaults, togglePanel);
    if (!combo) return {"Sem atalho definido: o painel só abre pelo mouse ou pelo ícone na barra de menus."};
    std::vector<std::string> messages;
    // No version of the original system runs here: its version-specific rule never applies.
    for (const auto& advice : ShortcutAdvisor::advice(combo->modifiers, combo->key == "space", 0, 0)) {
        messages.push_back(advice.message());
    }
    return messages;
}

}  // namespace kelo
