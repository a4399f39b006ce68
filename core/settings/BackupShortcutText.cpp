/*
 * Maps shortcut key codes to display names and keysyms, and modifier sets to bit masks, all from
 * two constant tables. describe turns a stored code and mask into Portuguese text, while encode
 * and decode convert between a KeyCombo and a code/mask pair. keyCode and keysym search kKeys
 * linearly, and keyNames builds its map from the same table once. A code missing from kKeys has no
 * keysym, so decode rejects it, and describe falls back to showing the bare number.
 */
#include "core/settings/BackupShortcutText.hpp"

#include "core/text/NumberText.hpp"

#include <algorithm>
#include <array>

namespace kelo {

namespace {

// One row per supported key: its code, the text shown to the user, and the keysym that keyCode and
// keysym match against.
struct Key {
    std::int64_t code;
    const char* name;  // as printed on a US ANSI keyboard, or the key's name
    const char* keysym;
};

// Codes are unique within the table, so each search finds at most one row; a code absent here,
// such as 10, can be neither encoded nor decoded.
constexpr std::array<Key, 68> kKeys{{
    {0, "A", "a"},           {1, "S", "s"},          {2, "D", "d"},
    {3, "F", "f"},           {4, "H", "h"},          {5, "G", "g"},
    {6, "Z", "z"},           {7, "X", "x"},          {8, "C", "c"},
    {9, "V", "v"},           {11, "B", "b"},         {12, "Q", "q"},
    {13, "W", "w"},          {14, "E", "e"},         {15, "R", "r"},
    {16, "Y", "y"},          {17, "T", "t"},         {18, "1", "1"},
    {19, "2", "2"},          {20, "3", "3"},         {21, "4", "4"},
    {22, "6", "6"},          {23, "5", "5"},         {24, "=", "equal"},
    {25, "9", "9"},          {26, "7", "7"},         {27, "-", "minus"},
    {28, "8", "8"},          {29, "0", "0"},         {30, "]", "bracketright"},
    {31, "O", "o"},          {32, "U", "u"},         {33, "[", "bracketleft"},
    {34, "I", "i"},          {35, "P", "p"},         {36, "Return", "Return"},
    {37, "L", "l"},          {38, "J", "j"},         {39, "'", "apostrophe"},
    {40, "K", "k"},          {41, ";", "semicolon"}, {42, "\\", "backslash"},
    {43, ",", "comma"},      {44, "/", "slash"},     {45, "N", "n"},
    {46, "M", "m"},          {47, ".", "period"},    {48, "Tab", "Tab"},
    {49, "Espaço", "space"}, {50, "`", "grave"},     {51, "Apagar", "BackSpace"},
    {53, "Esc", "Escape"},   {96, "F5", "F5"},       {97, "F6", "F6"},
    {98, "F7", "F7"},        {99, "F3", "F3"},       {100, "F8", "F8"},
    {101, "F9", "F9"},       {103, "F11", "F11"},    {109, "F10", "F10"},
    {111, "F12", "F12"},     {118, "F4", "F4"},      {120, "F2", "F2"},
    {122, "F1", "F1"},       {123, "←", "Left"},     {124, "→", "Right"},
    {125, "↓", "Down"},      {126, "↑", "Up"},
}};

// Pairs each ShortcutModifiers bit with its value in the mask; the same four pairs drive both
// directions of the conversion.
constexpr std::array<std::pair<int, std::int64_t>, 4> kModifierBits{{
    {ShortcutModifiers::control, BackupShortcutCodes::control},
    {ShortcutModifiers::option, BackupShortcutCodes::option},
    {ShortcutModifiers::shift, BackupShortcutCodes::shift},
    {ShortcutModifiers::command, BackupShortcutCodes::command},
}};

// A linear search over the table, giving nullptr when no row has the code.
const Key* byCode(std::int64_t code) {
    const auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& key) { return key.code == code; });
    return it == kKeys.end() ? nullptr : &*it;
}

}  // namespace

const std::unordered_map<std::int64_t, std::string>& BackupShortcutText::keyNames() {
    // A function-local static: built once, and C++ makes its first use safe from any thread.
    static const std::unordered_map<std::int64_t, std::string> names = [] {
        std::unordered_map<std::int64_t, std::string> out;
        out.reserve(kKeys.size());
        // Each code maps to its display name; emplace would keep the first row for a repeated
        // code.
        for (const auto& key : kKeys) out.emplace(key.code, key.name);
        return out;
    }();
    return names;
}

std::string BackupShortcutText::describe(std::optional<std::int64_t> keyCode, std::optional<std::int64_t> modifiers) {
    // With no key code the shortcut is off, whatever the modifiers are.
    if (!keyCode) return "desligado";
    // A missing mask counts as 0, so no modifier bits are set.
    std::string out = HotKeyCatalog::modifierPrefix(BackupShortcutCodes::modifiers(modifiers.value_or(0)));
    const auto& names = keyNames();
    if (const auto it = names.find(*keyCode); it != names.end()) return out + it->second;
    // A code outside the table is still shown; for example, 10 gives the prefix followed by "tecla
    // 10".
    return out + "tecla " + text::formatInteger(*keyCode);
}

std::optional<std::string> BackupShortcutCodes::keysym(std::int64_t keyCode) {
    const Key* key = byCode(keyCode);
    if (key == nullptr) return std::nullopt;
    return std::string(key->keysym);
}

std::optional<std::int64_t> BackupShortcutCodes::keyCode(std::string_view keysym) {
    // Matching is exact and case-sensitive apart from a single uppercase letter, so "return" finds
    // nothing while "Return" gives 36.
    std::string wanted(keysym);
    // "V" and "v" are the same key; the grab takes either.
    if (wanted.size() == 1 && wanted[0] >= 'A' && wanted[0] <= 'Z')
        wanted[0] = static_cast<char>(wanted[0] - 'A' + 'a');
    const auto it = std::find_if(kKeys.begin(), kKeys.end(), [&](const Key& key) { return wanted == key.keysym; });
    if (it == kKeys.end()) return std::nullopt;
    return it->code;
}

std::int64_t BackupShortcutCodes::carbonModifiers(ShortcutModifiers modifiers) {
    std::int64_t mask = 0;
    // Each bit the set contains ORs in its paired value, so an empty set gives 0.
    for (const auto& [bit, carbon] : kModifierBits) {
        if (modifiers.contains(bit)) mask |= carbon;
    }
    return mask;
}

ShortcutModifiers BackupShortcutCodes::modifiers(std::int64_t carbonMask) {
    ShortcutModifiers out;
    for (const auto& [bit, carbon] : kModifierBits) {
        // Mask bits outside the four paired values are ignored.
        if ((carbonMask & carbon) != 0) out.rawValue |= bit;
    }
    return out;
}

std::optional<std::pair<std::int64_t, std::int64_t>> BackupShortcutCodes::encode(const KeyCombo& combo) {
    const auto code = keyCode(combo.key);
    // A key whose keysym is not in the table cannot be stored.
    if (!code) return std::nullopt;
    return std::pair{*code, carbonModifiers(combo.modifiers)};
}

std::optional<KeyCombo> BackupShortcutCodes::decode(std::int64_t keyCode, std::int64_t carbonMask) {
    // Decoding goes through keysym, so it yields the lowercase letter: encoding {"V", m} and
    // decoding the result gives back "v".
    auto name = keysym(keyCode);
    if (!name) return std::nullopt;
    return KeyCombo{std::move(*name), modifiers(carbonMask)};
}

}  // namespace kelo
