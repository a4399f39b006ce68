#pragma once

#include "core/calculator/CalcKey.hpp"

#include <functional>
#include <QWidget>
#include <utility>
#include <vector>

namespace kelo {

class KeloKeyButton;

// The on-screen keypad: the fixed grid of kit keys, its width split into six
// columns and each key `keyHeight` high. Keys take no focus, so the field
// keeps its caret and selection while they are pressed.
class CalculatorKeypadView final : public QWidget {
    Q_OBJECT
public:
    CalculatorKeypadView(double keyHeight, std::function<void(const CalcKey&)> onKey, QWidget* parent = nullptr);

    double keyHeight() const { return keyHeight_; }
    void setKeyHeight(double keyHeight);
    // rows × keyHeight plus the gaps between rows.
    int heightForKeys() const;
    KeloKeyButton* button(const CalcKey& key) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutKeys();

    double keyHeight_;
    std::function<void(const CalcKey&)> onKey_;
    // In the order of the layout's rows and cells.
    std::vector<std::pair<CalcKey, KeloKeyButton*>> keys_;
};

}  // namespace kelo
