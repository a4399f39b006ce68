/*
 * A widget that shows one symbol. It ignores mouse events so clicks reach whatever is beneath it,
 * it keeps the fixed size given by sizeHint, and it repaints its whole rect through
 * SymbolImage::paint whenever the symbol or colour changes.
 */
#include "Kelo/kit/SymbolView.hpp"

#include <QPainter>
#include <QtMath>

namespace kelo {

SymbolView::SymbolView(std::string symbol, double points, QColor color, SymbolImage::Weight weight, QWidget* parent)
    : QWidget(parent),
      symbol_(std::move(symbol)),
      points_(points),
      color_(color),
      weight_(weight) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    update();
}

void SymbolView::setColor(const QColor& color) {
    color_ = color;
    update();
}

QSize SymbolView::sizeHint() const {
    // qCeil rounds the side up, so 12 points (14.4) give a 15-pixel square and the symbol is never
    // squeezed.
    const int side = qCeil(SymbolImage::sideForPointSize(points_));
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    SymbolImage::paint(painter, rect(), symbol_, color_, weight_);
}

}  // namespace kelo
