#include "Kelo/platform/QtScreenSpace.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace kelo {

QtScreenSpace::QtScreenSpace(const QRectF& main) : left_(main.left()), bottom_(main.top() + main.height()) {}

QtScreenSpace QtScreenSpace::current() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return QtScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

Rect QtScreenSpace::toScreenSpace(const QRectF& r) const {
    const QRectF n = r.normalized();
    return {n.left() - left_, bottom_ - (n.top() + n.height()), n.width(), n.height()};
}

Point QtScreenSpace::toScreenSpace(const QPointF& p) const {
    return {p.x() - left_, bottom_ - p.y()};
}

QRectF QtScreenSpace::toQt(const Rect& r) const {
    return {r.minX() + left_, bottom_ - r.maxY(), r.width(), r.height()};
}

QPointF QtScreenSpace::toQt(Point p) const {
    return {p.x + left_, bottom_ - p.y};
}

}  // namespace kelo
