#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The edit actions of the panel's text fields, stored by case name.
enum class KeloEditAction { selectAll, copy, cut, paste, pasteAsPlainText, undo, redo };

std::string toString(KeloEditAction action);
std::optional<KeloEditAction> editActionFromString(std::string_view text);
const std::vector<KeloEditAction>& allEditActions();

// A key as the routing sees it. `character` holds the key's text without modifiers.
struct KeloKeyKind {
    enum class Kind { character, leftArrow, rightArrow, escape, other };
    Kind kind = Kind::other;
    std::string characters;

    static KeloKeyKind character(std::string text) { return {Kind::character, std::move(text)}; }
    static KeloKeyKind leftArrow() { return {Kind::leftArrow, {}}; }
    static KeloKeyKind rightArrow() { return {Kind::rightArrow, {}}; }
    static KeloKeyKind escape() { return {Kind::escape, {}}; }
    static KeloKeyKind other() { return {Kind::other, {}}; }

    bool operator==(const KeloKeyKind&) const = default;
};

// `command` is the primary shortcut modifier (Ctrl on this desktop); `control`
// the one beside it that shortcuts never use (Super here).
struct KeloKeyInput {
    KeloKeyKind key;
    bool command = false;
    bool shift = false;
    bool option = false;
    bool control = false;
    bool operator==(const KeloKeyInput&) const = default;
};

struct KeloKeyDecision {
    enum class Kind { edit, tabDigit, tabStep, escape, pass };
    Kind kind = Kind::pass;
    KeloEditAction action = KeloEditAction::selectAll;  // edit
    int digit = 0;  // tabDigit
    bool forward = false;  // tabStep

    static KeloKeyDecision edit(KeloEditAction action) { return {Kind::edit, action, 0, false}; }
    static KeloKeyDecision tabDigit(int n) { return {Kind::tabDigit, KeloEditAction::selectAll, n, false}; }
    static KeloKeyDecision tabStep(bool forward) { return {Kind::tabStep, KeloEditAction::selectAll, 0, forward}; }
    static KeloKeyDecision escape() { return {Kind::escape, KeloEditAction::selectAll, 0, false}; }
    static KeloKeyDecision pass() { return {}; }

    bool operator==(const KeloKeyDecision&) const = default;
};

// One item of the "Editar" menu; the primary modifier is implied.
struct KeloEditMenuEntry {
    std::string title;
    KeloEditAction action = KeloEditAction::selectAll;
    std::string keyEquivalent;
    bool shift = false;
    bool option = false;
    bool operator==(const KeloEditMenuEntry&) const = default;
};

namespace KeloEditMenu {
const std::vector<KeloEditMenuEntry>& entries();
}

// How a key press acts inside the open panel.
namespace KeloEditShortcut {

// The edit action of a primary-modifier shortcut; a capital letter counts as its lower-case one.
std::optional<KeloEditAction> action(const KeloKeyInput& input);
// Tab digits work even while a text field has focus; edit shortcuts only then; Esc always closes.
KeloKeyDecision decide(const KeloKeyInput& input, bool textEditorHasFocus);

}  // namespace KeloEditShortcut

}  // namespace kelo
