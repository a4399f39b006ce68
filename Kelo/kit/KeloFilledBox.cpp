/*
 * Paints an antialiased rounded-rectangle fill over the whole widget in the color and corner
 * radius it holds. setFill replaces both and schedules a repaint. The static helper draws the same
 * shape into any painter.
 */
#include "Kelo/kit/KeloFilledBox.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelo {

KeloFilledBox::KeloFilledBox(QColor color, double radius, QWidget* parent)
    : QWidget(parent),
      color_(color),
      radius_(radius) {}

void KeloFilledBox::setFill(QColor color, double radius) {
    color_ = color;
    radius_ = radius;
    update();
}

void KeloFilledBox::paintRoundedFill(QPainter& painter, const QRectF& rect, double radius, const QColor& color) {
    // save and restore keep the antialiasing hint from leaking into a painter the caller goes on
    // using.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, color);
    painter.restore();
}

void KeloFilledBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintRoundedFill(painter, rect(), radius_, color_);
}

}  // namespace kelo
