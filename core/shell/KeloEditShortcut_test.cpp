/*
 * Tests for key routing in the panel: a routing table for `decide`, single-key checks of `action`,
 * and checks that the Edit menu table and the stored action names agree with the code. Helpers
 * build key inputs from designated modifier sets. The menu test builds each entry's own
 * combination and checks that it routes to the entry's action, tying the menu table to `action`.
 */
#include "core/shell/KeloEditShortcut.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using D = KeloKeyDecision;
using K = KeloKeyKind;

struct Mods {
    bool command = false, shift = false, option = false, control = false;
};

// Copies the modifier flags into a key input; a default `Mods` means no modifiers.
KeloKeyInput key(K kind, Mods m = {}) {
    return {std::move(kind), m.command, m.shift, m.option, m.control};
}
KeloKeyInput chr(const char* text, Mods m = {}) {
    return key(K::character(text), m);
}

const Mods cmd{.command = true};
const Mods cmdShift{.command = true, .shift = true};

TEST(KeloEditShortcutTest, RoutingTable) {
    struct Case {
        const char* name;
        KeloKeyInput input;
        bool focus;
        D expected;
    };
    // The table covers arrows with and without focus or modifiers, and Esc in any state. It also
    // covers the digit range 1 to 9 with a signed "+3", which shift invalidates. Edit keys are
    // checked with and without focus, and each modifier combination that blocks an action appears.
    const Case cases[] = {
        {"right arrow, no focus", key(K::rightArrow()), false, D::tabStep(true)},
        {"left arrow, no focus", key(K::leftArrow()), false, D::tabStep(false)},
        {"right arrow with shift", key(K::rightArrow(), {.shift = true}), false, D::pass()},
        {"right arrow with focus", key(K::rightArrow()), true, D::pass()},
        {"left arrow with command", key(K::leftArrow(), cmd), false, D::pass()},
        {"Esc with command and focus", key(K::escape(), cmd), true, D::escape()},
        {"Esc alone", key(K::escape()), false, D::escape()},
        {"key without characters", key(K::other(), cmd), true, D::pass()},
        {"⌘0 without focus", chr("0", cmd), false, D::pass()},
        {"⌘10 without focus", chr("10", cmd), false, D::pass()},
        {"⌘9 without focus", chr("9", cmd), false, D::tabDigit(9)},
        {"⌘9 with focus", chr("9", cmd), true, D::tabDigit(9)},
        {"⌘1 with focus", chr("1", cmd), true, D::tabDigit(1)},
        {"⌘+3 (signed)", chr("+3", cmd), false, D::tabDigit(3)},
        {"⌘-3", chr("-3", cmd), false, D::pass()},
        {"⇧⌘1 is no tab", chr("1", cmdShift), false, D::pass()},
        {"⌘C with focus", chr("c", cmd), true, D::edit(KeloEditAction::copy)},
        {"⌘C without focus", chr("c", cmd), false, D::pass()},
        {"⇧⌘C with focus", chr("c", cmdShift), true, D::pass()},
        {"⇧⌘Z with focus", chr("z", cmdShift), true, D::edit(KeloEditAction::redo)},
        {"⌘Z with focus", chr("z", cmd), true, D::edit(KeloEditAction::undo)},
        {"⌥⇧⌘V with focus", chr("v", {.command = true, .shift = true, .option = true}), true,
         D::edit(KeloEditAction::pasteAsPlainText)},
        {"⌥⌘V with focus", chr("v", {.command = true, .option = true}), true, D::pass()},
        {"⌃⌘A with focus", chr("a", {.command = true, .control = true}), true, D::pass()},
        {"⌘Q with focus", chr("q", cmd), true, D::pass()},
        {"plain letter with focus", chr("a"), true, D::pass()},
        {"plain letter without focus", chr("a"), false, D::pass()},
    };
    for (const auto& c : cases) EXPECT_EQ(KeloEditShortcut::decide(c.input, c.focus), c.expected) << c.name;
}

TEST(KeloEditShortcutTest, ActionOfAKey) {
    // A capital "A" is lowercased and still gives select all.
    EXPECT_EQ(KeloEditShortcut::action(chr("A", cmd)), KeloEditAction::selectAll);
    EXPECT_EQ(KeloEditShortcut::action(chr("x", cmd)), KeloEditAction::cut);
    EXPECT_EQ(KeloEditShortcut::action(chr("v", cmd)), KeloEditAction::paste);
    EXPECT_EQ(KeloEditShortcut::action(chr("Z", cmdShift)), KeloEditAction::redo);
    // Shift blocks every letter except Z.
    EXPECT_EQ(KeloEditShortcut::action(chr("a", cmdShift)), std::nullopt);
    EXPECT_EQ(KeloEditShortcut::action(chr("a")), std::nullopt);
    EXPECT_EQ(KeloEditShortcut::action(chr("z", {.command = true, .option = true})), std::nullopt);
    EXPECT_EQ(KeloEditShortcut::action(key(K::escape(), cmd)), std::nullopt);
}

TEST(KeloEditShortcutTest, MenuEntriesMatchTheShortcuts) {
    const auto& entries = KeloEditMenu::entries();
    // Seven entries; the title order below must match the table order.
    ASSERT_EQ(entries.size(), 7u);
    const char* titles[] = {"Desfazer",       "Refazer", "Recortar", "Copiar", "Colar", "Colar sem formatação",
                            "Selecionar tudo"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].title, titles[i]);
        // Every entry's key combination routes to its own action.
        const KeloKeyInput input = chr(entries[i].keyEquivalent.c_str(),
                                       {.command = true, .shift = entries[i].shift, .option = entries[i].option});
        EXPECT_EQ(KeloEditShortcut::action(input), entries[i].action) << entries[i].title;
    }
    // Paste as plain text is the only entry that needs option as well as shift.
    EXPECT_EQ(entries[5],
              (KeloEditMenuEntry{"Colar sem formatação", KeloEditAction::pasteAsPlainText, "v", true, true}));
}

TEST(KeloEditShortcutTest, ActionsAreStoredByCaseName) {
    const char* names[] = {"selectAll", "copy", "cut", "paste", "pasteAsPlainText", "undo", "redo"};
    ASSERT_EQ(allEditActions().size(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(toString(allEditActions()[i]), names[i]);
        EXPECT_EQ(editActionFromString(names[i]), allEditActions()[i]);
    }
    // A capitalised name does not resolve to an action.
    EXPECT_EQ(editActionFromString("Copy"), std::nullopt);
}

}  // namespace
}  // namespace kelo
