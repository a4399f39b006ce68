#pragma once

#include <initializer_list>
#include <QPainterPath>
#include <QPointF>
#include <span>
#include <string_view>

// The glyphs SymbolImage draws when the icon theme has no picture for a
// symbol. Each family file holds a table of names and the steps that draw
// them; a new glyph is one more row in the family it belongs to, and a new
// family is one more table named in SymbolGlyphs.cpp.
namespace kelo::SymbolGlyphs {

// A glyph in a 24 × 24 design box: areas to fill and lines to stroke with the weight's pen.
struct Glyph {
    QPainterPath fill;
    QPainterPath stroke;
};
using Maker = void (*)(Glyph&);

struct Entry {
    std::string_view name;
    Maker make;
};

// The families, and every row of them in the order they are looked up.
std::span<const Entry> controls();
std::span<const Entry> documents();
std::span<const Entry> media();
std::span<const Entry> modules();
std::span<const Entry> agenda();
std::span<const std::span<const Entry>> families();

// How a name is drawn, or nullptr when no family draws it.
Maker find(std::string_view name);

// Shapes the glyphs share.
QPainterPath circle(double cx, double cy, double r);
QPainterPath roundedRect(double x, double y, double w, double h, double r);
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false);
QPainterPath triangle(QPointF a, QPointF b, QPointF c);
// The outline of a stroked path, to cut out of a filled shape.
QPainterPath outline(const QPainterPath& path, double width);

}  // namespace kelo::SymbolGlyphs
