#pragma once

#include "Kelo/kit/KeloEditPerformer.hpp"

#include <functional>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace kelo {

class CalculatorModel;

// The calculator's single-line text field. Copy with nothing selected copies
// the current result instead of nothing: the panel's Copy action (and Ctrl+C
// in the field) goes through performCopy(). The field is its own copy
// delegate, so the panel's edit performer finds `resultCopier` (inherited:
// given the selection length in UTF-16 units, it copies the result and
// returns true, or returns false to let the ordinary copy run).
class CalculatorTextField final : public QLineEdit, public KeloEmptySelectionCopyProvider {
    Q_OBJECT
public:
    explicit CalculatorTextField(QWidget* parent = nullptr);

    // Asks `resultCopier` with the current selection length; false when unset.
    bool copyResultWhenNothingSelected();
    // The Copy action: the result when nothing is selected and there is one,
    // else the field's own copy of its selection.
    void performCopy();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The input row's field over its rounded fill, kept in step with the model:
// typing sets the model's line, Return commits, the model's line changed from
// outside replaces the text with the caret at the end.
class CalculatorInputField final : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorInputField(CalculatorModel& model, QWidget* parent = nullptr);

    CalculatorTextField* textField() const { return field_; }

    // Gives the field keyboard focus in a later turn of the event loop, once it is in its window.
    void focusSoon();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void syncFromModel();
    void fieldTextChanged(const QString& text);
    void observeSelection();

    QPointer<CalculatorModel> model_;
    CalculatorTextField* field_ = nullptr;
};

}  // namespace kelo
