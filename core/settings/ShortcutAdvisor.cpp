/*
 * Reviews a proposed toggle-panel shortcut and returns its warnings in a fixed order. At most one
 * modifier-rule warning comes first, then any clash with a known Space shortcut.
 * ShortcutAdvice::message turns each warning into its user-facing text.
 */
#include "core/settings/ShortcutAdvisor.hpp"

namespace kelo {

// Only knownConflict reads the conflict field; the other two kinds have fixed text.
std::string ShortcutAdvice::message() const {
    switch (kind) {
        case Kind::knownConflict:
            return "Pode conflitar com: " + conflict + ".";
        case Kind::optionOnlyBrokenOnThisMacOS:
            return "Atalhos só com ⌥ não funcionam no macOS 15.0 e 15.1. Inclua ⌘ ou ⌃.";
        case Kind::interferesWithTyping:
            return "Sem ⌘, ⌃ ou ⌥ o atalho atrapalha a digitação. Inclua pelo menos um deles.";
    }
    // Reached only by a Kind value outside the enumerators, which gets an empty message.
    return {};
}

std::vector<ShortcutAdvice> ShortcutAdvisor::advice(ShortcutModifiers modifiers, bool isSpace, int macOSMajor,
                                                    int macOSMinor) {
    using M = ShortcutModifiers;
    std::vector<ShortcutAdvice> result;
    // The two branches exclude each other, so this rule adds at most one entry. Option with Shift
    // on 15.1 gives optionOnly; on 15.2, or on 0.0 as this desktop passes, it gives nothing.
    if (!modifiers.contains(M::control) && !modifiers.contains(M::command)) {
        if (!modifiers.contains(M::option)) {
            result.push_back({ShortcutAdvice::Kind::interferesWithTyping, {}});
        } else if (macOSMajor == 15 && macOSMinor <= 1) {
            result.push_back({ShortcutAdvice::Kind::optionOnlyBrokenOnThisMacOS, {}});
        }
    }
    if (isSpace) {
        struct Conflict {
            int raw;
            const char* text;
        };
        static constexpr Conflict conflicts[] = {
            {1, "trocar fonte de entrada (⌃Espaço)"},
            {3, "próxima fonte de entrada (⌃⌥Espaço)"},
            {8, "Spotlight (⌘Espaço)"},
            {9, "seletor de emojis (⌃⌘Espaço)"},
            {10, "busca do Finder (⌥⌘Espaço)"},
            {12, "1Password, Acesso Rápido (⌘⇧Espaço, no macOS 26 ou anterior)"},
        };
        for (const auto& c : conflicts) {
            // The whole raw value must equal the entry, so Shift+Command (12) matches but
            // Shift+Command+Control (13) does not. The raws are distinct, so at most one conflict
            // is added.
            if (c.raw == modifiers.rawValue) result.push_back({ShortcutAdvice::Kind::knownConflict, c.text});
        }
    }
    return result;
}

}  // namespace kelo
