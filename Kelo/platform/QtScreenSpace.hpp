#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <QPointF>
#include <QRect>
#include <QRectF>

namespace kelo {

// The one converter between Qt's global coordinates (origin at the virtual
// desktop's top-left, y down) and the y-up screen space the rules use (origin
// at the bottom-left of the main screen, y up). Both are in logical points.
class QtScreenSpace {
public:
    explicit QtScreenSpace(const QRectF& mainScreenGeometry);
    // From the primary screen; the identity flip around y = 0 when there is none.
    static QtScreenSpace current();

    Rect toScreenSpace(const QRectF& rect) const;
    Point toScreenSpace(const QPointF& point) const;
    QRectF toQt(const Rect& rect) const;
    QPointF toQt(Point point) const;
    // The window geometry for a frame: toQt rounded to whole points; none when
    // a value is not a number or lies far beyond any desktop.
    std::optional<QRect> toQtGeometry(const Rect& rect) const;

private:
    double left_;
    double bottom_;
};

}  // namespace kelo
