/*
 * Tests KeloEditPerformer's key translation, its use in KeloEditShortcut routing and the menu
 * shortcuts built from KeloEditMenu entries. It also covers undo and redo availability, the edit
 * actions on real text widgets and the copy delegate's precedence. The tests use the real
 * application clipboard, so each one sets the clipboard contents it relies on.
 */
#include "Kelo/kit/KeloEditPerformer.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>

namespace kelo {
namespace {

// The text defaults to empty, as it is for keys like the arrows.
QKeyEvent press(int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

TEST(KeloEditPerformerTest, KeyInputOfQtEvents) {
    struct Case {
        const char* name;
        QKeyEvent event;
        // The expected input lists its fields in the order key, command, shift, option, control;
        // fields not given are false.
        KeloKeyInput expected;
    };
    const Case cases[] = {
        {"left arrow with Ctrl", press(Qt::Key_Left, Qt::ControlModifier), {KeloKeyKind::leftArrow(), true}},
        {"right arrow", press(Qt::Key_Right, Qt::NoModifier), {KeloKeyKind::rightArrow()}},
        {"Esc", press(Qt::Key_Escape, Qt::NoModifier, "\x1b"), {KeloKeyKind::escape()}},
        // Ctrl turns the event's text into a control character; the key still names the letter.
        {"Ctrl+C", press(Qt::Key_C, Qt::ControlModifier, "\x03"), {KeloKeyKind::character("c"), true}},
        {"Ctrl+Shift+Z",
         press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "\x1a"),
         {KeloKeyKind::character("Z"), true, true}},
        {"Ctrl+Alt+Shift+V",
         press(Qt::Key_V, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier),
         {KeloKeyKind::character("V"), true, true, true}},
        {"Ctrl+3 on the keypad",
         press(Qt::Key_3, Qt::ControlModifier | Qt::KeypadModifier),
         {KeloKeyKind::character("3"), true}},
        {"Super+A", press(Qt::Key_A, Qt::MetaModifier), {KeloKeyKind::character("a"), false, false, false, true}},
        {"dead key", press(Qt::Key_Dead_Acute, Qt::NoModifier), {KeloKeyKind::other()}},
        {"F5", press(Qt::Key_F5, Qt::ControlModifier), {KeloKeyKind::other(), true}},
        {"c cedilla", press(0xC7, Qt::NoModifier, "ç"), {KeloKeyKind::character("ç")}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeloEditPerformer::input(c.event), c.expected) << c.name;
}

TEST(KeloEditPerformerTest, RoutingOfRealEvents) {
    // Ctrl+1 switches tabs even while a field has focus; Ctrl+C edits only then.
    const QKeyEvent digit = press(Qt::Key_1, Qt::ControlModifier, "1");
    // The second argument tells decide whether a text field has focus. Ctrl+1 becomes a tab switch
    // either way, while Ctrl+C becomes an edit action only with a field focused and passes
    // otherwise.
    EXPECT_EQ(KeloEditShortcut::decide(KeloEditPerformer::input(digit), true), KeloKeyDecision::tabDigit(1));
    const QKeyEvent copy = press(Qt::Key_C, Qt::ControlModifier, "\x03");
    EXPECT_EQ(KeloEditShortcut::decide(KeloEditPerformer::input(copy), true),
              KeloKeyDecision::edit(KeloEditAction::copy));
    EXPECT_EQ(KeloEditShortcut::decide(KeloEditPerformer::input(copy), false), KeloKeyDecision::pass());
}

TEST(KeloEditPerformerTest, MenuShortcutsUseCtrl) {
    const auto& entries = KeloEditMenu::entries();
    // Depends on the order of KeloEditMenu::entries: index 0 is undo, 1 redo, 5 the plain-text
    // paste and 6 select all.
    EXPECT_EQ(KeloEditPerformer::keySequence(entries[0]), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(KeloEditPerformer::keySequence(entries[1]), QKeySequence("Ctrl+Shift+Z"));
    EXPECT_EQ(KeloEditPerformer::keySequence(entries[5]), QKeySequence("Ctrl+Alt+Shift+V"));
    EXPECT_EQ(KeloEditPerformer::keySequence(entries[6]), QKeySequence("Ctrl+A"));
}

TEST(KeloEditPerformerTest, UndoAndRedoNeedSomethingToDo) {
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::undo, nullptr));
    QLineEdit line;
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::undo, &line));
    line.insert("abc");
    // Redo fails right after an insert because nothing has been undone yet.
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::redo, &line));
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::undo, &line));
    EXPECT_EQ(line.text(), "");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::redo, &line));
    EXPECT_EQ(line.text(), "abc");

    QPlainTextEdit plain;
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::undo, &plain));
    plain.insertPlainText("x");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::undo, &plain));
    EXPECT_EQ(plain.toPlainText(), "");

    QLabel label("no undo here");
    // A widget that is not a text widget has no undo, so perform answers false.
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::undo, &label));
}

TEST(KeloEditPerformerTest, ActionsReachTheTextWidgets) {
    QLineEdit line;
    line.setText("olá mundo");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::selectAll, &line));
    EXPECT_EQ(line.selectedText(), "olá mundo");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::copy, &line));
    EXPECT_EQ(QApplication::clipboard()->text(), "olá mundo");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::cut, &line));
    EXPECT_EQ(line.text(), "");
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::paste, &line));
    EXPECT_EQ(line.text(), "olá mundo");

    // Plain-text paste into a rich text view drops the formatting.
    auto* mime = new QMimeData;
    mime->setHtml("<b>negrito</b>");
    mime->setText("negrito");
    QApplication::clipboard()->setMimeData(mime);
    // Reads the character format at a position; position 3 falls inside the pasted word.
    const auto boldAt = [](QTextEdit& edit, int position) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(position);
        return cursor.charFormat().fontWeight() >= QFont::Bold;
    };
    QTextEdit rich;
    // A plain-text paste into an empty rich view inserts the text without the bold; an ordinary
    // paste into another view keeps it.
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::pasteAsPlainText, &rich));
    EXPECT_EQ(rich.toPlainText(), "negrito");
    EXPECT_FALSE(boldAt(rich, 3));
    QTextEdit formatted;
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::paste, &formatted));
    EXPECT_TRUE(boldAt(formatted, 3));

    QLabel label("x");
    EXPECT_FALSE(KeloEditPerformer::perform(KeloEditAction::copy, &label));
}

// Inherits both bases so perform's dynamic_cast finds the provider behind the QObject pointer.
class ResultDelegate final : public QObject, public KeloEmptySelectionCopyProvider {};

TEST(KeloEditPerformerTest, CopyAsksTheDelegateFirst) {
    QLineEdit field;
    field.setText("2+3");
    // Selects "2", a selection of length 1, which the copier must receive.
    field.setSelection(0, 1);
    ResultDelegate delegate;
    KeloEditPerformer::setDelegate(&field, &delegate);
    QApplication::clipboard()->setText("antes");

    int seenLength = -1;
    delegate.resultCopier = [&](int length) {
        seenLength = length;
        QApplication::clipboard()->setText("5");
        return true;
    };
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::copy, &field));
    EXPECT_EQ(seenLength, 1);
    EXPECT_EQ(QApplication::clipboard()->text(), "5");

    // A copier that declines lets the field copy its selection.
    delegate.resultCopier = [](int) { return false; };
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::copy, &field));
    // The declining copier lets the field copy its own selection, "2".
    EXPECT_EQ(QApplication::clipboard()->text(), "2");

    // So does a delegate without a copier, and one that is gone.
    delegate.resultCopier = nullptr;
    // Selects 2 characters from index 1 of "2+3", that is "+3".
    field.setSelection(1, 2);
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::copy, &field));
    EXPECT_EQ(QApplication::clipboard()->text(), "+3");
    {
        ResultDelegate shortLived;
        shortLived.resultCopier = [](int) { return true; };
        KeloEditPerformer::setDelegate(&field, &shortLived);
    }
    // The delegate was destroyed at the end of the block, so its QPointer reads null. Its copier
    // can no longer be asked, and the copy below takes the whole text.
    EXPECT_EQ(KeloEditPerformer::delegate(&field), nullptr);
    field.selectAll();
    EXPECT_TRUE(KeloEditPerformer::perform(KeloEditAction::copy, &field));
    EXPECT_EQ(QApplication::clipboard()->text(), "2+3");
}

}  // namespace
}  // namespace kelo
