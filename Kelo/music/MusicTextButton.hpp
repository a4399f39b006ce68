#pragma once

#include "Kelo/kit/KeloButtons.hpp"

#include <QColor>
#include <string>

namespace kelo {

// A plain button: its text (after a symbol, when it has one) with no bezel
// or background, brighter while hovered. The link under the system notice
// and the sources' unpin button.
class MusicTextButton final : public KeloHoverButton {
    Q_OBJECT
public:
    MusicTextButton(const QString& title, std::string symbol, double points, QColor color, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textRect(int width) const;
    double symbolSide() const;

    std::string symbol_;
    double points_;
    QColor color_;
};

}  // namespace kelo
