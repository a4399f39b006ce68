/*
 * Translates between a line edit's caret or selection and the CalcEditState the keypad logic works
 * on, and writes edited states back into the field. currentState reads the live selection while
 * the field has focus, and otherwise uses the selection remembered by apply and by the input
 * field's observers. claim clears that memory whenever a different field takes over.
 */
#include "Kelo/calculator/CalculatorFieldBridge.hpp"

#include <QLineEdit>

namespace kelo {

// A selection takes priority; with none, the caret becomes a zero-length selection at its
// position, so a caret after "12" in "123" gives {2, 0}.
CalculatorFieldBridge::Selection CalculatorFieldBridge::selectionOf(const QLineEdit& field) {
    if (field.hasSelectedText()) return {field.selectionStart(), field.selectionLength()};
    return {field.cursorPosition(), 0};
}

// Re-claiming the field already held keeps its remembered selection; only a switch, even to null,
// resets it.
void CalculatorFieldBridge::claim(QLineEdit* field) {
    if (field_ == field) return;
    field_ = field;
    lastSelection_.reset();
}

CalcEditState CalculatorFieldBridge::currentState(const std::string& fallbackText) const {
    if (field_ && field_->hasFocus()) {
        const Selection s = selectionOf(*field_);
        return CalcEditState{field_->text().toStdString(), s.location, s.length};
    }
    std::string text = field_ ? field_->text().toStdString() : fallbackText;
    if (!lastSelection_) return CalcEditState::atEnd(std::move(text));
    // clamped() pulls a stale selection back inside the text: the test's {9, 9} on "1+4" becomes
    // {3, 0}.
    return CalcEditState{std::move(text), lastSelection_->location, lastSelection_->length}.clamped();
}

void CalculatorFieldBridge::apply(const CalcEditState& state) {
    QLineEdit* field = field_;
    if (!field) return;
    // Focus is taken only while the window is active; otherwise the field stays unfocused and
    // takes the text through setText below.
    if (field->window()->isActiveWindow() && !field->hasFocus()) field->setFocus(Qt::OtherFocusReason);
    const QString text = QString::fromStdString(state.text);
    if (field->hasFocus()) {
        if (field->text() != text) {
            // Replacing through the editor keeps the change on its undo stack.
            field->selectAll();
            field->insert(text);
        }
        if (state.selectionLength > 0) {
            field->setSelection(state.selectionLocation, state.selectionLength);
        } else {
            field->setCursorPosition(state.selectionLocation);
        }
    } else {
        field->setText(text);
    }
    // Remembered in both branches, so the next key on an unfocused field continues at this caret.
    lastSelection_ = Selection{state.selectionLocation, state.selectionLength};
}

}  // namespace kelo
