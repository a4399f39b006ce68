/*
 * Converts between Qt's y-down global coordinates and the y-up screen space anchored at the main
 * screen's bottom-left, keeping only that screen's left edge and bottom edge.
 */
#include "Kelo/platform/QtScreenSpace.hpp"

#include "core/support/NumericCast.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace kelo {

QtScreenSpace::QtScreenSpace(const QRectF& main) : left_(main.left()), bottom_(main.top() + main.height()) {}

QtScreenSpace QtScreenSpace::current() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    // With no primary screen both edges are zero, so x passes through unchanged and y is only
    // negated.
    return QtScreenSpace(primary ? QRectF(primary->geometry()) : QRectF());
}

Rect QtScreenSpace::toScreenSpace(const QRectF& r) const {
    const QRectF n = r.normalized();
    // Example: with main screen (0, 0, 1512, 982), the Qt rect (660, 0, 192, 32) gets y = 982 − (0
    // + 32) = 950.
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

std::optional<QRect> QtScreenSpace::toQtGeometry(const Rect& rect) const {
    const QRectF r = toQt(rect);
    const auto x = roundedInt64(r.x()), y = roundedInt64(r.y());
    const auto w = roundedInt64(r.width()), h = roundedInt64(r.height());
    // The limit is 2^24 = 16,777,216. Anything beyond it, or any value roundedInt64 could not
    // round (as for NaN or infinity), yields none; every value kept fits the int casts below.
    constexpr std::int64_t limit = 1 << 24;
    for (auto v : {x, y, w, h}) {
        if (!v || *v < -limit || *v > limit) return std::nullopt;
    }
    return QRect(static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h));
}

}  // namespace kelo
