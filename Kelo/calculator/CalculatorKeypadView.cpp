/*
 * Lays out the on-screen calculator keys as kit key buttons built once from the keypad layout.
 * Each button's click forwards its own key to the callback. The button list follows the layout's
 * row and cell order, which layoutKeys relies on when it walks the same rows to place them. The
 * widget's height is fixed from the key height, and every resize or key-height change recomputes
 * all geometry.
 */
#include "Kelo/calculator/CalculatorKeypadView.hpp"

#include "core/calculator/CalculatorLayoutMetrics.hpp"
#include "Kelo/kit/KeloButtons.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {
constexpr double gap = CalculatorLayoutMetrics::keySpacing;
}

CalculatorKeypadView::CalculatorKeypadView(double keyHeight, std::function<void(const CalcKey&)> onKey, QWidget* parent)
    : QWidget(parent),
      keyHeight_(keyHeight),
      onKey_(std::move(onKey)) {
    for (const auto& row : CalculatorKeypadLayout::rows()) {
        for (const auto& cell : row) {
            const CalcKey key = cell.key;
            auto* button = new KeloKeyButton(QString::fromStdString(key.label()),
                                             key.isOperator() || key.kind == CalcKey::Kind::equals, this);
            if (key.kind == CalcKey::Kind::backspace) button->setSymbol("delete.left", 13, SymbolImage::Weight::medium);
            button->setAccessibleName(QString::fromStdString(key.accessibilityLabel()));
            // The key is captured by value, so each button reports its own key rather than the
            // loop's last one.
            connect(button, &QAbstractButton::clicked, this, [this, key] {
                if (onKey_) onKey_(key);
            });
            keys_.emplace_back(key, button);
        }
    }
    setFixedHeight(heightForKeys());
}

void CalculatorKeypadView::setKeyHeight(double keyHeight) {
    // An unchanged height skips both the resize and the relayout.
    if (keyHeight == keyHeight_) return;
    keyHeight_ = keyHeight;
    setFixedHeight(heightForKeys());
    layoutKeys();
}

int CalculatorKeypadView::heightForKeys() const {
    const double rows = static_cast<double>(CalculatorKeypadLayout::rows().size());
    // For example, 5 rows of height 40 with a gap of 8 give 5×40 + 8×4 = 232.
    return static_cast<int>(std::lround(rows * keyHeight_ + gap * (rows - 1)));
}

KeloKeyButton* CalculatorKeypadView::button(const CalcKey& key) const {
    // Linear search; a key the layout does not contain gives null.
    const auto it = std::find_if(keys_.begin(), keys_.end(), [&](const auto& entry) { return entry.first == key; });
    return it == keys_.end() ? nullptr : it->second;
}

void CalculatorKeypadView::resizeEvent(QResizeEvent*) {
    layoutKeys();
}

void CalculatorKeypadView::layoutKeys() {
    const int columns = CalculatorKeypadLayout::columns;
    // One column's width once the gaps between columns are removed, floored at 1 so a zero or tiny
    // width still gives positive sizes: width 300, 6 columns and gap 6 give (300 − 30) / 6 = 45.
    const double unit = std::max((width() - gap * (columns - 1)) / columns, 1.0);
    std::size_t index = 0;
    double y = 0;
    for (const auto& row : CalculatorKeypadLayout::rows()) {
        double rowWidth = 0;
        // A cell spanning n columns covers n units plus the n − 1 gaps inside it, so a 2-span key
        // with unit 45 and gap 6 is 96 wide.
        for (const auto& cell : row) rowWidth += cell.span * unit + gap * (cell.span - 1);
        // Plus the gaps between the row's cells; a row that comes out narrower than the widget is
        // then centred.
        rowWidth += gap * static_cast<double>(row.size() - 1);
        double x = (width() - rowWidth) / 2;  // rows are centred
        for (const auto& cell : row) {
            const double w = cell.span * unit + gap * (cell.span - 1);
            // Edges rounded from the exact positions, so gaps stay even.
            const int left = static_cast<int>(std::lround(x));
            const int top = static_cast<int>(std::lround(y));
            // index walks keys_ in the same row-and-cell order the constructor filled it, so each
            // rectangle lands on the matching button.
            keys_[index++].second->setGeometry(left, top, static_cast<int>(std::lround(x + w)) - left,
                                               static_cast<int>(std::lround(y + keyHeight_)) - top);
            x += w + gap;
        }
        y += keyHeight_ + gap;
    }
}

}  // namespace kelo
