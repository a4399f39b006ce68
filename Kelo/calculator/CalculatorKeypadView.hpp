#pragma once

#include "core/calculator/CalcKey.hpp"
#include "Kelo/calculator/CalculatorButtons.hpp"

#include <functional>
#include <QWidget>
#include <vector>

namespace kelo {

class CalculatorKeyButton final : public CalculatorButton {
    Q_OBJECT
public:
    CalculatorKeyButton(CalcKey key, QWidget* parent = nullptr);
    const CalcKey& key() const { return key_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CalcKey key_;
};

// The on-screen keypad: the fixed grid, its width split into six columns and
// each key `keyHeight` high.
class CalculatorKeypadView final : public QWidget {
    Q_OBJECT
public:
    CalculatorKeypadView(double keyHeight, std::function<void(const CalcKey&)> onKey, QWidget* parent = nullptr);

    double keyHeight() const { return keyHeight_; }
    void setKeyHeight(double keyHeight);
    void setReduceMotion(bool on);
    // rows × keyHeight plus the gaps between rows.
    int heightForKeys() const;
    const std::vector<CalculatorKeyButton*>& keys() const { return keys_; }
    CalculatorKeyButton* button(const CalcKey& key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutKeys();

    double keyHeight_;
    std::function<void(const CalcKey&)> onKey_;
    std::vector<CalculatorKeyButton*> keys_;
};

}  // namespace kelo
