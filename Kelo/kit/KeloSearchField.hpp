#pragma once

#include "Kelo/kit/KeloFilledBox.hpp"

class QLineEdit;

namespace kelo {

class KeloIconButton;

// The tabs' search box: a magnifier, a borderless field on the dark surface
// (primary text, tertiary prompt) and a button that clears it. The owner
// wires the field and the button to its model.
class KeloSearchField final : public KeloFilledBox {
    Q_OBJECT
public:
    explicit KeloSearchField(const QString& prompt, QWidget* parent = nullptr);

    QLineEdit* field() const { return field_; }
    KeloIconButton* clearButton() const { return clear_; }

private:
    QLineEdit* field_ = nullptr;
    KeloIconButton* clear_ = nullptr;
};

}  // namespace kelo
