#pragma once

#include "core/app/HotKeyCatalog.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace kelo {

// A backup file carries shortcuts as a Carbon key code and a Carbon modifier
// mask; this desktop records a keysym name and ShortcutModifiers bits. One
// table of 68 keys serves both: the names shown to the user and the keysyms.

// The text of a shortcut from the file.
namespace BackupShortcutText {

// Key code to the name printed on a US keyboard's key ("A", "Espaço", "←");
// built once, safe from any thread.
const std::unordered_map<std::int64_t, std::string>& keyNames();

// "Ctrl+Alt+Super+Espaço", the modifiers in HotKeyCatalog::describe's order;
// "tecla 200" for a code without a name, "desligado" without a key code.
std::string describe(std::optional<std::int64_t> keyCode, std::optional<std::int64_t> modifiers);

}  // namespace BackupShortcutText

// The file's encoding and this desktop's, both ways.
namespace BackupShortcutCodes {

// Carbon modifier masks.
inline constexpr std::int64_t control = 4096;
inline constexpr std::int64_t option = 2048;
inline constexpr std::int64_t shift = 512;
inline constexpr std::int64_t command = 256;

// The keysym name of a key code ("space", "a", "Left"); nothing for a code outside the table.
std::optional<std::string> keysym(std::int64_t keyCode);
// The key code of a keysym name; a single letter in either case.
std::optional<std::int64_t> keyCode(std::string_view keysym);

std::int64_t carbonModifiers(ShortcutModifiers modifiers);
// Bits outside the four masks are ignored.
ShortcutModifiers modifiers(std::int64_t carbonMask);

// A recording as the file writes it; nothing when its key has no code.
std::optional<std::pair<std::int64_t, std::int64_t>> encode(const KeyCombo& combo);
// A key code and mask as a recording; nothing when the code has no keysym.
std::optional<KeyCombo> decode(std::int64_t keyCode, std::int64_t carbonMask);

}  // namespace BackupShortcutCodes

}  // namespace kelo
