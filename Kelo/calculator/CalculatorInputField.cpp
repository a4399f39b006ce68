/*
 * Builds the calculator's input row and keeps its line edit and the shared model in step in both
 * directions. Typing flows through fieldTextChanged into setInput, and model changes come back
 * through inputChanged to syncFromModel. Each side returns early when the text already matches,
 * which stops the two from echoing each other. Caret and selection changes are recorded in the
 * model's field bridge so keypad keys edit at the caret, and Copy reaches the model through a weak
 * pointer.
 */
#include "Kelo/calculator/CalculatorInputField.hpp"

#include "core/calculator/CalculatorLayoutMetrics.hpp"
#include "Kelo/calculator/CalculatorModel.hpp"
#include "Kelo/calculator/CalculatorStyle.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

namespace kelo {

CalculatorTextField::CalculatorTextField(QWidget* parent) : QLineEdit(parent) {
    KeloEditPerformer::setDelegate(this, this);
}

bool CalculatorTextField::copyResultWhenNothingSelected() {
    if (!resultCopier) return false;
    // A selection passes its length and the model declines; none passes 0, so Ctrl+C on "2+2" with
    // nothing selected copies "4".
    return resultCopier(hasSelectedText() ? selectionLength() : 0);
}

void CalculatorTextField::performCopy() {
    if (!copyResultWhenNothingSelected()) copy();
}

void CalculatorTextField::keyPressEvent(QKeyEvent* event) {
    // Ctrl+C follows the same result-or-selection rule as the Copy action instead of QLineEdit's
    // plain copy.
    if (event == QKeySequence::Copy) {
        performCopy();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

CalculatorInputField::CalculatorInputField(CalculatorModel& model, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      field_(new CalculatorTextField(this)) {
    setFixedHeight(static_cast<int>(CalculatorLayoutMetrics::fieldHeight));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(CalculatorStyle::fieldHorizontalMargin, 0, CalculatorStyle::fieldHorizontalMargin, 0);
    layout->addWidget(field_);

    CalculatorStyle::styleInputField(*field_);
    field_->setPlaceholderText(QStringLiteral("Digite uma conta"));
    field_->setText(QString::fromStdString(model.input()));
    field_->setAccessibleName(QStringLiteral("Conta"));

    // The copier holds the model weakly, so after the model is gone it returns false and the
    // ordinary copy runs.
    QPointer<CalculatorModel> weakModel(&model);
    field_->resultCopier = [weakModel](int selectionLength) {
        return weakModel ? weakModel->copyResultWhenNoSelection(selectionLength) : false;
    };
    // setField, not claim, so a selection already remembered by the bridge is kept.
    model.fieldBridge().setField(field_);

    connect(field_, &QLineEdit::textChanged, this, &CalculatorInputField::fieldTextChanged);
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        if (model_) model_->commit();
    });
    connect(&model, &CalculatorModel::inputChanged, this, &CalculatorInputField::syncFromModel);
    observeSelection();
    focusSoon();
}

void CalculatorInputField::focusSoon() {
    QPointer<CalculatorTextField> field(field_);
    // The zero-delay timer runs after the current event handling; the guard skips focusing if the
    // field was destroyed or hidden meanwhile.
    QTimer::singleShot(0, field_, [field] {
        if (field && field->isVisible()) field->setFocus(Qt::OtherFocusReason);
    });
}

void CalculatorInputField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CalculatorStyle::paintFieldBackground(painter, rect());
}

void CalculatorInputField::syncFromModel() {
    if (!model_) return;
    const QString input = QString::fromStdString(model_->input());
    // Equal text means the change came from this field's own typing; returning here leaves the
    // caret where the user put it.
    if (field_->text() == input) return;
    // setText leaves the caret at the end, where an outside change should put it.
    field_->setText(input);
    // Dropped only when this field is the bridge's, so the next key goes at the end of the new
    // text.
    if (model_->fieldBridge().field() == field_) model_->fieldBridge().setLastSelection(std::nullopt);
}

void CalculatorInputField::fieldTextChanged(const QString& text) {
    if (!model_) return;
    std::string value = text.toStdString();
    // The comparison ends the loop: setInput emits inputChanged, and syncFromModel then finds the
    // field already matching.
    if (value != model_->input()) model_->setInput(std::move(value));
}

void CalculatorInputField::observeSelection() {
    const auto remember = [this] {
        // Only changes made while focused are remembered, so setText on an unfocused field does
        // not overwrite the selection apply just stored.
        if (!model_ || !field_->hasFocus()) return;
        CalculatorFieldBridge& bridge = model_->fieldBridge();
        if (bridge.field() == field_) bridge.setLastSelection(CalculatorFieldBridge::selectionOf(*field_));
    };
    connect(field_, &QLineEdit::selectionChanged, this, remember);
    connect(field_, &QLineEdit::cursorPositionChanged, this, remember);
}

}  // namespace kelo
