#pragma once

#include "core/calculator/CalculatorKeypad.hpp"

#include <optional>
#include <QLineEdit>
#include <QPointer>
#include <string>

namespace kelo {

// The link between the calculator model and the tab's text field, so keypad
// keys edit the field at its caret. Works on the model's text alone when no
// field exists.
class CalculatorFieldBridge {
public:
    struct Selection {
        int location = 0;
        int length = 0;
        bool operator==(const Selection&) const = default;
    };

    QLineEdit* field() const { return field_; }
    // Held weakly: empties itself when the field is destroyed.
    void setField(QLineEdit* field) { field_ = field; }
    // Makes `field` the one the keys act on; a selection seen in another field is forgotten.
    void claim(QLineEdit* field);

    const std::optional<Selection>& lastSelection() const { return lastSelection_; }
    void setLastSelection(std::optional<Selection> selection) { lastSelection_ = selection; }

    // The text and selection a key acts on: the field's live selection while it
    // has focus, else the last selection seen, else the caret at the end.
    CalcEditState currentState(const std::string& fallbackText) const;
    // Writes a state into the field (focusing it when its window is active) and remembers its selection.
    void apply(const CalcEditState& state);

    // The field's selection in UTF-16 units.
    static Selection selectionOf(const QLineEdit& field);

private:
    QPointer<QLineEdit> field_;
    std::optional<Selection> lastSelection_;
};

}  // namespace kelo
