#pragma once

#include "Kelo/calculator/CalculatorStyle.hpp"

#include <QAbstractButton>

namespace kelo {

// A painted button that never takes keyboard focus, so pressing it leaves the
// text field focused with its selection. Knows whether the pointer is over it.
class CalculatorButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CalculatorButton(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool on) { reduceMotion_ = on; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool hovered_ = false;
    bool reduceMotion_ = false;
};

// A round symbol button of the input row; its text is the tooltip and the accessible name.
class CalculatorToolButton final : public CalculatorButton {
    Q_OBJECT
public:
    CalculatorToolButton(CalculatorStyle::Symbol symbol, QWidget* parent = nullptr);

    void setHelpText(const QString& text);
    // Drawn in the primary colour while active, secondary otherwise.
    void setActive(bool active);
    bool isActive() const { return active_; }
    CalculatorStyle::Symbol symbol() const { return symbol_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalculatorStyle::Symbol symbol_;
    bool active_ = false;
};

}  // namespace kelo
