/*
 * Joins the five family tables into one list, indexes every row by name on the first lookup, and
 * supplies the small path builders the rows draw with. Each family function returns a span over
 * its own static array, so the spans kept here and the index built from them stay valid for the
 * whole run.
 */
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <map>
#include <QPainterPathStroker>
#include <QRectF>
#include <string>

namespace kelo::SymbolGlyphs {

std::span<const std::span<const Entry>> families() {
    // Static, so the returned span outlives the call; this order is the order the rows are indexed
    // in.
    static const std::span<const Entry> all[] = {controls(), documents(), media(), modules(), agenda()};
    return all;
}

Maker find(std::string_view name) {
    // Built once, on the first call; later calls reuse the same map.
    static const std::map<std::string, Maker, std::less<>> table = [] {
        std::map<std::string, Maker, std::less<>> byName;
        for (const std::span<const Entry> family : families()) {
            // emplace leaves an existing key alone, so when two rows share a name, the row in the
            // earlier family wins.
            for (const Entry& entry : family) byName.emplace(entry.name, entry.make);
        }
        return byName;
    }();
    // std::less<> lets the string_view be looked up directly, without first building a
    // std::string.
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

QPainterPath circle(double cx, double cy, double r) {
    QPainterPath p;
    p.addEllipse(QPointF(cx, cy), r, r);
    return p;
}

QPainterPath roundedRect(double x, double y, double w, double h, double r) {
    QPainterPath p;
    p.addRoundedRect(QRectF(x, y, w, h), r, r);
    return p;
}

// Needs at least one point, since the first is dereferenced before the loop.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed) {
    QPainterPath p;
    auto it = points.begin();
    p.moveTo(*it);
    for (++it; it != points.end(); ++it) p.lineTo(*it);
    if (closed) p.closeSubpath();
    return p;
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    return polyline({a, b, c}, true);
}

// The width is the whole band around the path, half on each side; round caps and joins give the
// cut-outs rounded ends.
QPainterPath outline(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

}  // namespace kelo::SymbolGlyphs
