#pragma once

#include "Kelo/kit/SymbolImage.hpp"

#include <QWidget>
#include <string>

namespace kelo {

// A symbol at a font size, in a colour: a square of SymbolImage::sideForPointSize(points).
class SymbolView final : public QWidget {
    Q_OBJECT
public:
    SymbolView(std::string symbol, double points, QColor color,
               SymbolImage::Weight weight = SymbolImage::Weight::regular, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    void setSymbol(std::string symbol);
    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
    double points_;
    QColor color_;
    SymbolImage::Weight weight_;
};

}  // namespace kelo
