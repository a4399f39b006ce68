/*
 * Implements the calculator's painted buttons. The base tracks pointer hover from enter and leave
 * events and repaints on each change. The tool button is a fixed square whose drawing is handed
 * wholly to CalculatorStyle::paintToolButton with its symbol and its active, hover, pressed and
 * reduce-motion states.
 */
#include "Kelo/calculator/CalculatorButtons.hpp"

#include <QPainter>

namespace kelo {

CalculatorButton::CalculatorButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void CalculatorButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    // Repaints so the hover look follows the pointer; the base handler still runs afterwards.
    update();
    QAbstractButton::enterEvent(event);
}

void CalculatorButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

CalculatorToolButton::CalculatorToolButton(CalculatorStyle::Symbol symbol, QWidget* parent)
    : CalculatorButton(parent),
      symbol_(symbol) {
    // Fixed size, and sizeHint reports the same square, so layouts never stretch it.
    setFixedSize(CalculatorStyle::toolButtonSize, CalculatorStyle::toolButtonSize);
}

void CalculatorToolButton::setHelpText(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

void CalculatorToolButton::setActive(bool active) {
    // An unchanged state returns before the repaint.
    if (active_ == active) return;
    active_ = active;
    update();
}

QSize CalculatorToolButton::sizeHint() const {
    return {CalculatorStyle::toolButtonSize, CalculatorStyle::toolButtonSize};
}

void CalculatorToolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    CalculatorStyle::paintToolButton(painter, rect(), symbol_, active_, isHovered(), isDown(), reduceMotion());
}

}  // namespace kelo
