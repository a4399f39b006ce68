/*
 * Builds the small controls of settings rows: an arrow button whose colour follows its enabled
 * state, and a stepper that moves a value between two ends. The stepper's two arrows come from
 * settingsArrowButton, so they grey out at the ends. A press does not change the value itself; it
 * only calls onStep with the neighbour. The label and the arrows change only when the owner calls
 * setValue back with whatever its model kept.
 */
#include "Kelo/settings/SettingsControls.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

KeloIconButton* settingsArrowButton(const std::string& symbol, const QString& help, QWidget* parent) {
    auto* button = new KeloIconButton(symbol, 22, KeloIconButton::Look::plain, parent);
    button->setSymbolPointSize(11);
    button->setHelpText(help);
    // The colour is worked out again on every enabled change, so the callback keeps the button
    // rather than a fixed colour.
    const auto look = [button] {
        button->setSymbolColor(button->isEnabled() ? KeloColor::primary() : KeloColor::tertiary());
    };
    look();
    // The kit's buttons keep one look when disabled; an arrow at its end must read as off.
    struct EnabledWatch final : QObject {
        std::function<void()> changed;
        using QObject::QObject;
        // Qt delivers EnabledChange to the widget whose state changed, so every setEnabled call
        // recolours the arrow, including the calls from SettingsStepper::setValue. The event is
        // then passed on unchanged.
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange) changed();
            return QObject::eventFilter(watched, event);
        }
    };
    // The watcher's parent is the button, so it is deleted with the button and never calls look on
    // a destroyed button.
    auto* watch = new EnabledWatch(button);
    watch->changed = look;
    button->installEventFilter(watch);
    return button;
}

SettingsStepper::SettingsStepper(std::int64_t minimum, std::int64_t maximum, std::int64_t step,
                                 std::function<QString(std::int64_t)> label, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      labelText_(std::move(label)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(keloFont(13));
    label_->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
    row->addWidget(label_);
    row->addSpacing(4);
    down_ = settingsArrowButton("chevron.down", "Diminuir", this);
    up_ = settingsArrowButton("chevron.up", "Aumentar", this);
    row->addWidget(down_);
    row->addWidget(up_);
    row->addStretch(1);
    connect(down_, &QAbstractButton::clicked, this, [this] { this->step(-step_); });
    connect(up_, &QAbstractButton::clicked, this, [this] { this->step(step_); });
    // The initial value of 0 is clamped too. With a range of 5 to 10 the stepper starts at 5, with
    // its down arrow disabled.
    setValue(0);
}

void SettingsStepper::setValue(std::int64_t value) {
    // For a range of 1 to 10, setValue(12) shows 10 and disables the up arrow.
    value_ = std::clamp(value, minimum_, maximum_);
    label_->setText(labelText_(value_));
    down_->setEnabled(value_ > minimum_);
    up_->setEnabled(value_ < maximum_);
}

void SettingsStepper::step(std::int64_t by) {
    // A step is cut off at the end. At 9 with a step of 5 and a maximum of 10, the stepper asks
    // for 10. At 10 the next value equals the current one, so onStep is not called.
    const std::int64_t next = std::clamp(value_ + by, minimum_, maximum_);
    if (next != value_ && onStep) onStep(next);
}

}  // namespace kelo
