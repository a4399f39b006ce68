#pragma once

#include <string>
#include <vector>

namespace kelo {

// A set of shortcut modifiers (bits: control 1, option 2, shift 4, command 8).
// On this desktop Option is Alt and Command is Super.
struct ShortcutModifiers {
    static constexpr int control = 1;
    static constexpr int option = 2;
    static constexpr int shift = 4;
    static constexpr int command = 8;

    int rawValue = 0;

    bool contains(int member) const { return (rawValue & member) == member; }
    bool operator==(const ShortcutModifiers&) const = default;
};

// A warning about a proposed toggle-panel shortcut.
struct ShortcutAdvice {
    enum class Kind { knownConflict, optionOnlyBrokenOnThisMacOS, interferesWithTyping };
    Kind kind;
    std::string conflict;  // the clashing function, for knownConflict

    std::string message() const;
    bool operator==(const ShortcutAdvice&) const = default;
};

namespace ShortcutAdvisor {

// The default toggle-panel shortcut as users of this desktop write it.
inline constexpr const char* defaultDescription = "Ctrl+Alt+Super+Espaço";

// Modifier rule first (at most one entry), then the known Space conflicts.
// `macOSMajor` and `macOSMinor` are 0 on this desktop.
std::vector<ShortcutAdvice> advice(ShortcutModifiers modifiers, bool isSpace, int macOSMajor, int macOSMinor);

}  // namespace ShortcutAdvisor

}  // namespace kelo
