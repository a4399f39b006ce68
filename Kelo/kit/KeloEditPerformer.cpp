/*
 * Bridges Qt input to the shared edit routing. input turns a QKeyEvent into a KeloKeyInput, and
 * perform carries a KeloEditAction out on a QLineEdit, QTextEdit or QPlainTextEdit. Copy first
 * asks the widget's delegate, which is stored as a dynamic property holding a QPointer, so a
 * destroyed delegate reads back as null. Undo and redo check availability first, letting perform
 * answer false when there is nothing to do.
 */
#include "Kelo/kit/KeloEditPerformer.hpp"

#include "Kelo/platform/Pasteboard.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVariant>

namespace kelo::KeloEditPerformer {

namespace {

// The dynamic property name shared by setDelegate and delegate.
constexpr const char* kDelegateProperty = "keloEditDelegate";

// Qt's codes of the keys that carry text are their Unicode code points;
// special keys start at 0x01000000.
constexpr int kFirstSpecialKey = 0x01000000;

// Derives the text from the key code, not event.text(), because Ctrl turns the text into a control
// character. For example, Ctrl+C has key Qt::Key_C (0x43), which gives "C", lowered to "c" without
// Shift; with Shift, Z stays "Z". Zero, negative and special keys give an empty string, which the
// caller maps to other().
std::string charactersIgnoringModifiers(const QKeyEvent& event) {
    const int key = event.key();
    if (key <= 0 || key >= kFirstSpecialKey) return {};
    const char32_t codePoint = static_cast<char32_t>(key);
    QString text = QString::fromUcs4(&codePoint, 1);
    // Letter keys report the capital; without Shift the key types the small letter.
    if (!event.modifiers().testFlag(Qt::ShiftModifier)) text = text.toLower();
    return text.toStdString();
}

// The length is counted in QString UTF-16 units. Widgets that are not text widgets report 0.
int selectionLength(QWidget* widget) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) return static_cast<int>(line->selectedText().size());
    if (auto* rich = qobject_cast<QTextEdit*>(widget))
        return static_cast<int>(rich->textCursor().selectedText().size());
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        return static_cast<int>(plain->textCursor().selectedText().size());
    }
    return 0;
}

bool isTextWidget(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QTextEdit*>(widget) ||
           qobject_cast<QPlainTextEdit*>(widget);
}

// A QLineEdit keeps its own undo stack, while the two text views use their document's. Returning
// false when nothing is available lets perform report that no action took place.
bool undoOrRedo(QWidget* widget, bool redo) {
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (!(redo ? line->isRedoAvailable() : line->isUndoAvailable())) return false;
        redo ? line->redo() : line->undo();
        return true;
    }
    QTextDocument* document = nullptr;
    if (auto* rich = qobject_cast<QTextEdit*>(widget)) document = rich->document();
    // QPlainTextEdit does not derive from QTextEdit, so at most one of these two casts sets the
    // document.
    if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) document = plain->document();
    if (document == nullptr || !(redo ? document->isRedoAvailable() : document->isUndoAvailable())) return false;
    redo ? document->redo() : document->undo();
    return true;
}

// One template serves all three widget classes because they share these method names.
// pasteAsPlainText does nothing here; perform maps it to paste or handles it itself before
// calling.
template <typename Widget>
void send(Widget* w, KeloEditAction action) {
    switch (action) {
        case KeloEditAction::selectAll:
            w->selectAll();
            break;
        case KeloEditAction::copy:
            w->copy();
            break;
        case KeloEditAction::cut:
            w->cut();
            break;
        case KeloEditAction::paste:
            w->paste();
            break;
        case KeloEditAction::pasteAsPlainText:
            break;
        case KeloEditAction::undo:
            w->undo();
            break;
        case KeloEditAction::redo:
            w->redo();
            break;
    }
}

}  // namespace

// Escape and the two arrows get named kinds. Every other key becomes a character, or other() when
// it carries no text. Ctrl is read as command, Alt as option and Meta as control.
KeloKeyInput input(const QKeyEvent& event) {
    KeloKeyInput in;
    switch (event.key()) {
        case Qt::Key_Escape:
            in.key = KeloKeyKind::escape();
            break;
        case Qt::Key_Left:
            in.key = KeloKeyKind::leftArrow();
            break;
        case Qt::Key_Right:
            in.key = KeloKeyKind::rightArrow();
            break;
        default: {
            std::string text = charactersIgnoringModifiers(event);
            in.key = text.empty() ? KeloKeyKind::other() : KeloKeyKind::character(std::move(text));
        }
    }
    const Qt::KeyboardModifiers m = event.modifiers();
    in.command = m.testFlag(Qt::ControlModifier);
    in.shift = m.testFlag(Qt::ShiftModifier);
    in.option = m.testFlag(Qt::AltModifier);
    in.control = m.testFlag(Qt::MetaModifier);
    return in;
}

// Order of checks: null, then undo and redo, then the delegate's copy, then dispatch by widget
// type. Any of the three text widgets answers true even when the action changes nothing, such as a
// paste into a read-only view; any other widget answers false.
bool perform(KeloEditAction action, QWidget* responder) {
    if (responder == nullptr) return false;
    if (action == KeloEditAction::undo || action == KeloEditAction::redo) {
        return undoOrRedo(responder, action == KeloEditAction::redo);
    }
    if (action == KeloEditAction::copy && isTextWidget(responder)) {
        // dynamic_cast is needed because the provider is not a QObject; a delegate must inherit
        // both QObject and the provider to be found here.
        const auto* provider = dynamic_cast<KeloEmptySelectionCopyProvider*>(delegate(responder));
        // The copier gets the current selection's length. If it answers true, the widget's own
        // copy is skipped; if it answers false or no copier is set, the code falls through to the
        // normal copy.
        if (provider && provider->resultCopier && provider->resultCopier(selectionLength(responder))) return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(responder)) {
        // A line edit pastes plain text anyway.
        send(line, action == KeloEditAction::pasteAsPlainText ? KeloEditAction::paste : action);
        return true;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(responder)) {
        send(plain, action == KeloEditAction::pasteAsPlainText ? KeloEditAction::paste : action);
        return true;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(responder)) {
        if (action == KeloEditAction::pasteAsPlainText) {
            if (!rich->isReadOnly())
                rich->insertPlainText(QString::fromStdString(Pasteboard::system().text().value_or("")));
        } else {
            send(rich, action);
        }
        return true;
    }
    return false;
}

// Ctrl is always the base modifier. The key is uppercased because Qt's letter key codes are the
// capital code points, so "z" becomes Ctrl+Z. Any key that isn't exactly one character after
// uppercasing gives an empty sequence.
QKeySequence keySequence(const KeloEditMenuEntry& entry) {
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (entry.shift) modifiers |= Qt::ShiftModifier;
    if (entry.option) modifiers |= Qt::AltModifier;
    const QString key = QString::fromStdString(entry.keyEquivalent).toUpper();
    if (key.size() != 1) return {};
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key.front().unicode())));
}

void setDelegate(QWidget* textWidget, QObject* delegateObject) {
    if (textWidget == nullptr) return;
    // Wrapping the delegate in a QPointer lets the stored reference turn null when the delegate is
    // destroyed, without the widget owning it. A null widget is ignored.
    textWidget->setProperty(kDelegateProperty, QVariant::fromValue(QPointer<QObject>(delegateObject)));
}

QObject* delegate(const QWidget* textWidget) {
    if (textWidget == nullptr) return nullptr;
    // A widget with no such property yields a null QPointer, so the result is nullptr.
    return textWidget->property(kDelegateProperty).value<QPointer<QObject>>().data();
}

}  // namespace kelo::KeloEditPerformer
