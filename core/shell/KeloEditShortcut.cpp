/*
 * Maps edit actions to their stored names and back, holds the fixed Edit menu table, and routes
 * key presses inside the panel. `decide` handles arrows, Esc and other keys first. Tab digits come
 * next and need the primary modifier alone, whether or not a text field has focus. Edit shortcuts
 * through `action` come last and apply only while a field has focus; anything else passes through.
 */
#include "core/shell/KeloEditShortcut.hpp"

#include "core/support/EnumText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

std::string toString(KeloEditAction action) {
    switch (action) {
        case KeloEditAction::selectAll:
            return "selectAll";
        case KeloEditAction::copy:
            return "copy";
        case KeloEditAction::cut:
            return "cut";
        case KeloEditAction::paste:
            return "paste";
        case KeloEditAction::pasteAsPlainText:
            return "pasteAsPlainText";
        case KeloEditAction::undo:
            return "undo";
        case KeloEditAction::redo:
            return "redo";
    }
    // Only reached for a value outside the enumerators.
    return "selectAll";
}

// The lookup in `editActionFromString` searches this list.
const std::vector<KeloEditAction>& allEditActions() {
    static const std::vector<KeloEditAction> all = {
        KeloEditAction::selectAll,        KeloEditAction::copy, KeloEditAction::cut, KeloEditAction::paste,
        KeloEditAction::pasteAsPlainText, KeloEditAction::undo, KeloEditAction::redo};
    return all;
}

std::optional<KeloEditAction> editActionFromString(std::string_view text) {
    return enumFromString<KeloEditAction>(text, allEditActions());
}

namespace KeloEditMenu {

// Each entry's key, shift and option flags combined with the primary modifier must map back to
// that entry's action through `action`.
const std::vector<KeloEditMenuEntry>& entries() {
    static const std::vector<KeloEditMenuEntry> list = {
        {"Desfazer", KeloEditAction::undo, "z", false, false},
        {"Refazer", KeloEditAction::redo, "z", true, false},
        {"Recortar", KeloEditAction::cut, "x", false, false},
        {"Copiar", KeloEditAction::copy, "c", false, false},
        {"Colar", KeloEditAction::paste, "v", false, false},
        {"Colar sem formatação", KeloEditAction::pasteAsPlainText, "v", true, true},
        {"Selecionar tudo", KeloEditAction::selectAll, "a", false, false},
    };
    return list;
}

}  // namespace KeloEditMenu

namespace KeloEditShortcut {

namespace {

using KeyKind = KeloKeyKind::Kind;

bool commandAlone(const KeloKeyInput& in) {
    return in.command && !in.shift && !in.option && !in.control;
}
bool noModifiers(const KeloKeyInput& in) {
    return !in.command && !in.shift && !in.option && !in.control;
}

// Accepts only values 1 to 9: "0", "10" and "-3" give nothing, while the tests show "+3" parses as
// 3.
std::optional<int> tabDigit(const std::string& characters) {
    const auto n = text::parseInt64(characters);
    if (!n || *n < 1 || *n > 9) return std::nullopt;
    return static_cast<int>(*n);
}

}  // namespace

std::optional<KeloEditAction> action(const KeloKeyInput& in) {
    // Control excludes every edit shortcut, as do a missing primary modifier and any non-character
    // key.
    if (!in.command || in.control || in.key.kind != KeyKind::character) return std::nullopt;
    const std::string k = text::lowercased(in.key.characters);
    // The only option combination that counts is option+shift+V; option+V and option+Z give
    // nothing.
    if (in.option) {
        if (k == "v" && in.shift) return KeloEditAction::pasteAsPlainText;
        return std::nullopt;
    }
    // Z is checked before the shift rejection so that shift turns undo into redo.
    if (k == "z") return in.shift ? KeloEditAction::redo : KeloEditAction::undo;
    if (in.shift) return std::nullopt;
    if (k == "a") return KeloEditAction::selectAll;
    if (k == "c") return KeloEditAction::copy;
    if (k == "x") return KeloEditAction::cut;
    if (k == "v") return KeloEditAction::paste;
    return std::nullopt;
}

KeloKeyDecision decide(const KeloKeyInput& in, bool focus) {
    switch (in.key.kind) {
        case KeyKind::leftArrow:
        case KeyKind::rightArrow:
            // Arrows step between tabs only without modifiers and without text focus; otherwise
            // they pass through.
            if (noModifiers(in) && !focus) return KeloKeyDecision::tabStep(in.key.kind == KeyKind::rightArrow);
            return KeloKeyDecision::pass();
        case KeyKind::escape:
            // Esc closes regardless of modifiers or focus.
            return KeloKeyDecision::escape();
        case KeyKind::other:
            return KeloKeyDecision::pass();
        case KeyKind::character:
            break;
    }
    // Checked before the focus test, so the primary modifier plus a digit switches tabs even while
    // typing; with shift it is not a tab switch.
    if (commandAlone(in)) {
        if (const auto n = tabDigit(in.key.characters)) return KeloKeyDecision::tabDigit(*n);
    }
    if (!focus) return KeloKeyDecision::pass();
    if (const auto edit = action(in)) return KeloKeyDecision::edit(*edit);
    return KeloKeyDecision::pass();
}

}  // namespace KeloEditShortcut

}  // namespace kelo
