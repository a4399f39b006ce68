#include "Kelo/kit/SymbolImage.hpp"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmapCache>
#include <QtMath>
#include <string>

namespace kelo::SymbolImage {

namespace {

bool gUseTheme = true;

// A glyph in a 24 × 24 design box: areas to fill and lines to stroke with the weight's pen.
struct Glyph {
    QPainterPath fill;
    QPainterPath stroke;
};
using GlyphMaker = std::function<void(Glyph&)>;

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

QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath p;
    auto it = points.begin();
    p.moveTo(*it);
    for (++it; it != points.end(); ++it) p.lineTo(*it);
    if (closed) p.closeSubpath();
    return p;
}

// The cup of the caffeine symbols, filled or outlined.
QPainterPath cupPath() {
    QPainterPath cup;
    cup.moveTo(4.5, 7);
    cup.lineTo(17, 7);
    cup.lineTo(16.5, 13);
    cup.cubicTo(16.2, 16.5, 14, 17.5, 10.75, 17.5);
    cup.cubicTo(7.5, 17.5, 5.3, 16.5, 5, 13);
    cup.closeSubpath();
    return cup;
}

// The outline of a stroked path, to cut out of a filled shape.
QPainterPath outline(const QPainterPath& path, double width) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath gear() {
    QPainterPath teeth;
    constexpr int count = 8;
    for (int i = 0; i < count * 2; ++i) {
        // Each tooth is a flat-topped step: two points on the outer radius, two on the inner.
        const double a0 = (i - 0.3) * M_PI / count;
        const double a1 = (i + 0.3) * M_PI / count;
        const double r = i % 2 == 0 ? 10.5 : 8.2;
        const QPointF p0(12 + r * std::cos(a0), 12 + r * std::sin(a0));
        const QPointF p1(12 + r * std::cos(a1), 12 + r * std::sin(a1));
        if (i == 0) {
            teeth.moveTo(p0);
        } else {
            teeth.lineTo(p0);
        }
        teeth.lineTo(p1);
    }
    teeth.closeSubpath();
    return teeth.subtracted(circle(12, 12, 3.6));
}

QPainterPath musicNote() {
    QPainterPath head;
    head.addEllipse(QPointF(0, 0), 4.2, 3.2);
    QTransform t;
    t.translate(8.3, 18);
    t.rotate(-22);
    QPainterPath note = t.map(head);
    note.addRect(QRectF(11.2, 4, 2.1, 14));
    QPainterPath flag;
    flag.moveTo(11.2, 3.2);
    flag.cubicTo(13.5, 3.2, 19.5, 5.5, 18.5, 11.5);
    flag.cubicTo(17.8, 8.8, 15.5, 8, 13.3, 8.2);
    flag.lineTo(13.3, 3.2);
    flag.closeSubpath();
    return note.united(flag);
}

QPainterPath triangle(QPointF a, QPointF b, QPointF c) {
    return polyline({a, b, c}, true);
}

// The pushpin of the pin symbols: a head leaning right and a needle down to the left.
QPainterPath pinHead() {
    QTransform t;
    t.translate(12, 12);
    t.rotate(45);
    QPainterPath head;
    head.addRoundedRect(QRectF(-3.6, -10, 7.2, 2.4), 1.2, 1.2);
    head.addPath(polyline({{-2.4, -7.6}, {2.4, -7.6}, {3, -2.2}, {5.6, 0.6}, {-5.6, 0.6}, {-3, -2.2}}, true));
    return t.map(head);
}
QPainterPath pinNeedle() {
    QTransform t;
    t.translate(12, 12);
    t.rotate(45);
    return t.map(polyline({{0, 0.6}, {0, 9.5}}));
}
QPainterPath pinPath() {
    QPainterPath p = pinHead();
    p.addPath(pinNeedle());
    return p;
}

// The three lines, each shorter, of the kind filter's symbol.
QPainterPath filterLines() {
    QPainterPath p = polyline({{7, 8.8}, {17, 8.8}});
    p.addPath(polyline({{8.8, 12}, {15.2, 12}}));
    p.addPath(polyline({{10.6, 15.2}, {13.4, 15.2}}));
    return p;
}

const std::map<std::string, GlyphMaker, std::less<>>& glyphs() {
    static const std::map<std::string, GlyphMaker, std::less<>> table = {
        {"gearshape", [](Glyph& g) { g.fill = gear(); }},
        {"gearshape.fill", [](Glyph& g) { g.fill = gear(); }},
        {"music.note", [](Glyph& g) { g.fill = musicNote(); }},
        // The Music tab's: its empty states, its sources list and the unpin button.
        {"music.quarternote.3",
         [](Glyph& g) {
             QPainterPath head;
             head.addEllipse(QPointF(0, 0), 3.3, 2.5);
             QTransform left;
             left.translate(6.4, 18.6);
             left.rotate(-22);
             QTransform right;
             right.translate(16.4, 16.6);
             right.rotate(-22);
             g.fill = left.map(head).united(right.map(head));
             g.fill.addRect(QRectF(8.4, 5.5, 1.8, 13));
             g.fill.addRect(QRectF(18.4, 3.5, 1.8, 13));
             g.fill = g.fill.united(polyline({{8.4, 5}, {20.2, 3}, {20.2, 6.2}, {8.4, 8.2}}, true));
         }},
        {"waveform",
         [](Glyph& g) {
             const double heights[] = {4, 10, 16, 9, 13, 6};
             for (int i = 0; i < 6; ++i) {
                 const double x = 3.5 + i * 3.4;
                 g.stroke.addPath(polyline({{x, 12 - heights[i] / 2}, {x, 12 + heights[i] / 2}}));
             }
         }},
        {"dot.radiowaves.left.and.right",
         [](Glyph& g) {
             g.fill = circle(12, 12, 2.2);
             for (const double r : {5.5, 9.5}) {
                 const QRectF box(12 - r, 12 - r, 2 * r, 2 * r);
                 for (const double start : {-40.0, 140.0}) {
                     QPainterPath arc;
                     arc.arcMoveTo(box, start);
                     arc.arcTo(box, start, 80);
                     g.stroke.addPath(arc);
                 }
             }
         }},
        {"pause.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.fill.addPath(roundedRect(8.6, 7.5, 2.4, 9, 0.7));
             g.fill.addPath(roundedRect(13, 7.5, 2.4, 9, 0.7));
         }},
        {"lock.shield",
         [](Glyph& g) {
             QPainterPath shield;
             shield.moveTo(12, 2.5);
             shield.lineTo(20, 5.5);
             shield.lineTo(20, 11);
             shield.cubicTo(20, 16, 16.5, 19.5, 12, 21.5);
             shield.cubicTo(7.5, 19.5, 4, 16, 4, 11);
             shield.lineTo(4, 5.5);
             shield.closeSubpath();
             g.stroke = shield;
             QPainterPath shackle;
             shackle.moveTo(10, 11.5);
             shackle.lineTo(10, 9.8);
             shackle.cubicTo(10, 7.4, 14, 7.4, 14, 9.8);
             shackle.lineTo(14, 11.5);
             g.stroke.addPath(shackle);
             g.fill = roundedRect(8.6, 11.2, 6.8, 5.3, 1);
         }},
        {"exclamationmark.lock",
         [](Glyph& g) {
             QPainterPath shackle;
             shackle.moveTo(8, 10.5);
             shackle.lineTo(8, 7.5);
             shackle.cubicTo(8, 2.3, 16, 2.3, 16, 7.5);
             shackle.lineTo(16, 10.5);
             g.stroke = shackle;
             g.fill = roundedRect(4.5, 10, 15, 11.5, 2.2)
                          .subtracted(roundedRect(11, 12, 2, 5.2, 1))
                          .subtracted(circle(12, 19.2, 1.15));
         }},
        {"pin.slash",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{8.5, 3.5}, {15.5, 3.5}}));
             g.stroke.addPath(polyline({{10, 3.5}, {10, 8.8}, {6.8, 13}, {17.2, 13}, {14, 8.8}, {14, 3.5}}));
             g.stroke.addPath(polyline({{12, 13}, {12, 20.5}}));
             g.stroke.addPath(polyline({{4, 4}, {20, 20}}));
         }},
        {"timer",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 13.5), 8.2, 8.2);
             g.stroke.addPath(polyline({{12, 13.5}, {12, 8.5}}));
             g.stroke.addPath(polyline({{10, 2.8}, {14, 2.8}}));
             g.stroke.addPath(polyline({{12, 2.8}, {12, 5.2}}));
         }},
        {"calendar",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(3.5, 5, 17, 15.5, 3));
             g.fill.addRect(QRectF(3.5, 5, 17, 4.5));
             g.stroke.addPath(polyline({{8, 3}, {8, 6.5}}));
             g.stroke.addPath(polyline({{16, 3}, {16, 6.5}}));
             for (int row = 0; row < 2; ++row) {
                 for (int col = 0; col < 3; ++col) g.fill.addRect(QRectF(7 + col * 4, 12 + row * 4, 2, 2));
             }
         }},
        {"cup.and.saucer.fill",
         [](Glyph& g) {
             g.fill = cupPath();
             g.stroke.addEllipse(QPointF(18.2, 10.5), 2.4, 2.4);
             g.stroke.addPath(polyline({{3, 20.5}, {19.5, 20.5}}));
         }},
        {"cup.and.saucer",
         [](Glyph& g) {
             g.stroke = cupPath();
             g.stroke.addEllipse(QPointF(18.6, 10.5), 2.2, 2.2);
             g.stroke.addPath(polyline({{3, 20.5}, {19.5, 20.5}}));
         }},
        {"square.stack.3d.up.slash",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{12, 3}, {20.5, 7.5}, {12, 12}, {3.5, 7.5}}, true));
             g.stroke.addPath(polyline({{3.5, 12}, {12, 16.5}, {20.5, 12}}));
             g.stroke.addPath(polyline({{3.5, 16.5}, {12, 21}, {20.5, 16.5}}));
             g.stroke.addPath(polyline({{3, 3}, {21, 21}}));
         }},
        {"house.fill",
         [](Glyph& g) {
             QPainterPath house =
                 polyline({{12, 2.5}, {22, 11.5}, {19, 11.5}, {19, 21}, {5, 21}, {5, 11.5}, {2, 11.5}}, true);
             g.fill = house.subtracted(roundedRect(10, 14.5, 4, 7, 1));
         }},
        {"doc.on.clipboard",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(4.5, 4, 15, 18, 2.5));
             g.fill.addPath(roundedRect(8.5, 2.2, 7, 4, 1.5));
             g.stroke.addPath(polyline({{8.5, 11}, {15.5, 11}}));
             g.stroke.addPath(polyline({{8.5, 14.5}, {15.5, 14.5}}));
             g.stroke.addPath(polyline({{8.5, 18}, {12.5, 18}}));
         }},
        {"note.text",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(4, 3, 16, 18, 3));
             g.stroke.addPath(polyline({{8, 8}, {16, 8}}));
             g.stroke.addPath(polyline({{8, 12}, {16, 12}}));
             g.stroke.addPath(polyline({{8, 16}, {13, 16}}));
         }},
        {"plus.forwardslash.minus",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{3.5, 7}, {10.5, 7}}));
             g.stroke.addPath(polyline({{7, 3.5}, {7, 10.5}}));
             g.stroke.addPath(polyline({{16.5, 3.5}, {7.5, 20.5}}));
             g.stroke.addPath(polyline({{13.5, 17}, {20.5, 17}}));
         }},
        {"safari",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.fill = polyline({{17, 7}, {13.4, 13.4}, {7, 17}, {10.6, 10.6}}, true);
         }},
        {"bolt.fill",
         [](Glyph& g) {
             g.fill =
                 polyline({{14, 1.5}, {4.5, 13.5}, {11, 13.5}, {9.5, 22.5}, {19.5, 10}, {13, 10}, {14, 1.5}}, true);
         }},
        {"magnifyingglass",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(10, 10), 6.5, 6.5);
             g.stroke.addPath(polyline({{14.8, 14.8}, {20.5, 20.5}}));
         }},
        {"exclamationmark.triangle",
         [](Glyph& g) {
             QPainterPath tri = polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true);
             g.stroke = tri;
             g.stroke.addPath(polyline({{12, 9}, {12, 13.5}}));
             g.fill = circle(12, 16.8, 1.2);
         }},
        {"exclamationmark.triangle.fill",
         [](Glyph& g) {
             QPainterPath tri = outline(polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true), 2.4)
                                    .united(polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true));
             g.fill = tri.subtracted(outline(polyline({{12, 9}, {12, 13.5}}), 2.2)).subtracted(circle(12, 16.8, 1.3));
         }},
        {"xmark",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{6, 6}, {18, 18}}));
             g.stroke.addPath(polyline({{18, 6}, {6, 18}}));
         }},
        {"xmark.circle.fill",
         [](Glyph& g) {
             QPainterPath cross = polyline({{8.5, 8.5}, {15.5, 15.5}});
             cross.addPath(polyline({{15.5, 8.5}, {8.5, 15.5}}));
             g.fill = circle(12, 12, 10).subtracted(outline(cross, 2.2));
         }},
        {"checkmark",
         [](Glyph& g) {
             g.stroke = polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}});
         }},
        {"trash",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{3.5, 6}, {20.5, 6}}));
             g.stroke.addPath(polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
             g.stroke.addPath(polyline({{5.8, 6}, {7, 20.5}, {17, 20.5}, {18.2, 6}}));
             g.stroke.addPath(polyline({{10, 10}, {10, 17}}));
             g.stroke.addPath(polyline({{14, 10}, {14, 17}}));
         }},
        {"pause.fill",
         [](Glyph& g) {
             g.fill.addPath(roundedRect(5.5, 4, 4.8, 16, 1.2));
             g.fill.addPath(roundedRect(13.7, 4, 4.8, 16, 1.2));
         }},
        {"play.fill",
         [](Glyph& g) {
             g.fill = triangle({6.5, 3.5}, {20, 12}, {6.5, 20.5});
         }},
        {"forward.fill",
         [](Glyph& g) {
             g.fill = triangle({2, 6}, {12, 12}, {2, 18});
             g.fill.addPath(triangle({12, 6}, {22, 12}, {12, 18}));
         }},
        {"backward.fill",
         [](Glyph& g) {
             g.fill = triangle({22, 6}, {12, 12}, {22, 18});
             g.fill.addPath(triangle({12, 6}, {2, 12}, {12, 18}));
         }},
        {"forward.end.fill",
         [](Glyph& g) {
             g.fill = triangle({4, 5}, {16, 12}, {4, 19});
             g.fill.addRect(QRectF(17, 5, 2.6, 14));
         }},
        {"backward.end.fill",
         [](Glyph& g) {
             g.fill = triangle({20, 5}, {8, 12}, {20, 19});
             g.fill.addRect(QRectF(4.4, 5, 2.6, 14));
         }},
        {"plus",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{12, 4}, {12, 20}}));
             g.stroke.addPath(polyline({{4, 12}, {20, 12}}));
         }},
        {"minus.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.stroke.addPath(polyline({{7.5, 12}, {16.5, 12}}));
         }},
        {"chevron.up",
         [](Glyph& g) {
             g.stroke = polyline({{5, 15.5}, {12, 8.5}, {19, 15.5}});
         }},
        {"chevron.down",
         [](Glyph& g) {
             g.stroke = polyline({{5, 8.5}, {12, 15.5}, {19, 8.5}});
         }},
        {"circle.fill", [](Glyph& g) { g.fill = circle(12, 12, 9.5); }},
        {"ellipsis",
         [](Glyph& g) {
             for (double x : {5.5, 12.0, 18.5}) g.fill.addPath(circle(x, 12, 1.9));
         }},
        {"quote.bubble",
         [](Glyph& g) {
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(3, 4, 18, 13.5), 4, 4);
             bubble = bubble.united(polyline({{7, 16}, {6.5, 21}, {12, 16.5}}, true));
             g.stroke.addPath(bubble);
             // Two quotation marks: a dot with a short tail each.
             for (double x : {9.2, 14.8}) {
                 g.fill.addPath(circle(x, 9.6, 1.6));
                 QPainterPath tail;
                 tail.moveTo(x + 1.4, 10.2);
                 tail.quadTo(x + 1.2, 12.6, x - 1.0, 13.4);
                 tail.lineTo(x - 0.6, 11.0);
                 tail.closeSubpath();
                 g.fill.addPath(tail);
             }
         }},
        {"gamecontroller",
         [](Glyph& g) {
             QPainterPath pad;
             pad.moveTo(7, 7);
             pad.lineTo(17, 7);
             pad.cubicTo(20.5, 7, 22, 10, 22.3, 14);
             pad.cubicTo(22.7, 18.5, 20.5, 19.5, 18.6, 18);
             pad.lineTo(16, 15.5);
             pad.lineTo(8, 15.5);
             pad.lineTo(5.4, 18);
             pad.cubicTo(3.5, 19.5, 1.3, 18.5, 1.7, 14);
             pad.cubicTo(2, 10, 3.5, 7, 7, 7);
             pad.closeSubpath();
             g.stroke.addPath(pad);
             g.stroke.addPath(polyline({{7, 9.3}, {7, 13.3}}));
             g.stroke.addPath(polyline({{5, 11.3}, {9, 11.3}}));
             g.fill.addPath(circle(16, 12.2, 1.2));
             g.fill.addPath(circle(18.2, 10, 1.2));
         }},
        {"ladybug",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 14), 7.5, 7.5);
             g.stroke.addPath(polyline({{12, 7.5}, {12, 21.5}}));
             QPainterPath head;
             head.moveTo(8.2, 7.6);
             head.cubicTo(8.5, 3.6, 15.5, 3.6, 15.8, 7.6);
             g.fill.addPath(head);
             g.stroke.addPath(polyline({{9.5, 4.8}, {7.5, 2.5}}));
             g.stroke.addPath(polyline({{14.5, 4.8}, {16.5, 2.5}}));
             for (const QPointF& spot :
                  {QPointF(8.8, 12.5), QPointF(15.2, 12.5), QPointF(9.3, 17.3), QPointF(14.7, 17.3)}) {
                 g.fill.addPath(circle(spot.x(), spot.y(), 1.3));
             }
         }},
        {"ellipsis.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             for (double x : {7.8, 12.0, 16.2}) g.fill.addPath(circle(x, 12, 1.4));
         }},
        {"lock.fill",
         [](Glyph& g) {
             g.fill = roundedRect(5, 10.5, 14, 11, 2.5);
             QPainterPath shackle;
             shackle.moveTo(8, 10.5);
             shackle.lineTo(8, 7.5);
             shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
             shackle.lineTo(16, 10.5);
             g.stroke = shackle;
         }},
        {"link",
         [](Glyph& g) {
             QTransform t;
             t.translate(12, 12);
             t.rotate(-45);
             g.stroke.addPath(t.map(roundedRect(-9.5, -3.5, 11, 7, 3.5)));
             g.stroke.addPath(t.map(roundedRect(-1.5, -3.5, 11, 7, 3.5)));
         }},
        {"photo",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(3, 4.5, 18, 15, 2.5));
             g.stroke.addPath(polyline({{3.5, 17}, {9, 11.5}, {13, 15.5}, {15.5, 13}, {20.5, 18}}));
             g.fill = circle(15.5, 9, 1.8);
         }},
        {"folder",
         [](Glyph& g) {
             g.stroke = polyline({{3, 6.5}, {3, 5}, {9, 5}, {11, 7}, {21, 7}, {21, 19}, {3, 19}}, true);
             g.stroke.addPath(polyline({{3, 10}, {21, 10}}));
         }},
        {"tray",
         [](Glyph& g) {
             g.stroke = polyline({{3, 13}, {5.5, 5}, {18.5, 5}, {21, 13}, {21, 19}, {3, 19}}, true);
             g.stroke.addPath(polyline({{3, 13}, {8.5, 13}, {9.5, 15.5}, {14.5, 15.5}, {15.5, 13}, {21, 13}}));
         }},
        {"square.and.pencil",
         [](Glyph& g) {
             // An open square with a pencil writing into it from the upper right.
             QPainterPath square;
             square.moveTo(11, 4.5);
             square.lineTo(7, 4.5);
             square.quadTo(4.5, 4.5, 4.5, 7);
             square.lineTo(4.5, 17);
             square.quadTo(4.5, 19.5, 7, 19.5);
             square.lineTo(17, 19.5);
             square.quadTo(19.5, 19.5, 19.5, 17);
             square.lineTo(19.5, 13);
             g.stroke = square;
             QTransform t;
             t.translate(9.6, 14.4);
             t.rotate(-45);
             QPainterPath pencil = polyline({{0, 0}, {2.8, -1.9}, {2.8, 1.9}}, true);
             pencil.addRect(QRectF(3.6, -1.9, 10, 3.8));
             g.fill = t.map(pencil);
         }},
        {"arrow.up.arrow.down",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{8, 20}, {8, 4.5}}));
             g.stroke.addPath(polyline({{4, 8.5}, {8, 4.5}, {12, 8.5}}));
             g.stroke.addPath(polyline({{16, 4}, {16, 19.5}}));
             g.stroke.addPath(polyline({{12, 15.5}, {16, 19.5}, {20, 15.5}}));
         }},
        {"text.cursor",
         [](Glyph& g) {
             // An I-beam with curled ends.
             QPainterPath beam;
             beam.moveTo(8.5, 3.5);
             beam.quadTo(12, 3.5, 12, 6.5);
             beam.lineTo(12, 17.5);
             beam.quadTo(12, 20.5, 8.5, 20.5);
             beam.moveTo(15.5, 3.5);
             beam.quadTo(12, 3.5, 12, 6.5);
             beam.moveTo(15.5, 20.5);
             beam.quadTo(12, 20.5, 12, 17.5);
             beam.moveTo(9.5, 12);
             beam.lineTo(14.5, 12);
             g.stroke = beam;
         }},
        {"clock.arrow.circlepath",
         [](Glyph& g) {
             // A circle open at the left, its upper end carrying the arrow, the hands inside.
             const QRectF ring(3.5, 3.5, 17, 17);
             g.stroke.arcMoveTo(ring, 150);
             g.stroke.arcTo(ring, 150, -300);
             const QPointF tip(12 + 8.5 * std::cos(M_PI * 150 / 180), 12 - 8.5 * std::sin(M_PI * 150 / 180));
             g.stroke.addPath(polyline({tip + QPointF(-0.4, -4.2), tip, tip + QPointF(4, 0.9)}));
             g.stroke.addPath(polyline({{12, 7.5}, {12, 12}, {15.2, 14.2}}));
         }},
        {"square.grid.3x3",
         [](Glyph& g) {
             for (int row = 0; row < 3; ++row) {
                 for (int col = 0; col < 3; ++col) {
                     g.fill.addPath(roundedRect(2.5 + col * 6.8, 2.5 + row * 6.8, 5.2, 5.2, 1.2));
                 }
             }
         }},
        {"square.grid.2x2",
         [](Glyph& g) {
             for (int row = 0; row < 2; ++row) {
                 for (int col = 0; col < 2; ++col)
                     g.stroke.addPath(roundedRect(3.5 + col * 9.5, 3.5 + row * 9.5, 7.5, 7.5, 2));
             }
         }},
        {"bubble.left.and.text.bubble.right",
         [](Glyph& g) {
             // A bubble with lines of text in front, a plain one behind it to the left.
             QPainterPath front;
             front.addRoundedRect(QRectF(8.5, 4, 13, 10), 3.5, 3.5);
             front = front.united(polyline({{17, 13}, {19.5, 17.5}, {13.5, 13.5}}, true));
             g.stroke.addPath(front);
             g.stroke.addPath(polyline({{11.5, 7.6}, {18.5, 7.6}}));
             g.stroke.addPath(polyline({{11.5, 10.4}, {16.5, 10.4}}));
             QPainterPath back;
             back.moveTo(6, 9);
             back.lineTo(5.5, 9);
             back.arcTo(QRectF(2.5, 9, 5, 5), 90, 90);
             back.lineTo(2.5, 15.5);
             back.arcTo(QRectF(2.5, 13.5, 5, 5), 180, 90);
             back.lineTo(5, 18.5);
             back.lineTo(4.5, 21.5);
             back.lineTo(8.5, 18.5);
             back.lineTo(12, 18.5);
             g.stroke.addPath(back);
         }},
        {"doc.on.doc",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(8.5, 6.5, 12, 15, 2.5));
             // The sheet behind shows only where the front one leaves a gap.
             QPainterPath back;
             back.moveTo(6.5, 17.5);
             back.arcTo(QRectF(3.5, 12.5, 5, 5), 270, -90);
             back.arcTo(QRectF(3.5, 2.5, 5, 5), 180, -90);
             back.arcTo(QRectF(11.5, 2.5, 5, 5), 90, -90);
             g.stroke.addPath(back);
         }},
        {"delete.left",
         [](Glyph& g) {
             QPainterPath key;
             key.moveTo(8.5, 5);
             key.arcTo(QRectF(16, 5, 5, 5), 90, -90);
             key.arcTo(QRectF(16, 14, 5, 5), 0, -90);
             key.lineTo(8.5, 19);
             key.lineTo(2, 12);
             key.closeSubpath();
             g.stroke = key;
             g.stroke.addPath(polyline({{11, 9.5}, {16, 14.5}}));
             g.stroke.addPath(polyline({{16, 9.5}, {11, 14.5}}));
         }},
        {"exclamationmark.circle.fill",
         [](Glyph& g) {
             g.fill = circle(12, 12, 10)
                          .subtracted(outline(polyline({{12, 6.8}, {12, 13}}), 2.4))
                          .subtracted(circle(12, 16.6, 1.35));
         }},
        {"info.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.stroke.addPath(polyline({{12, 10.8}, {12, 17}}));
             g.fill = circle(12, 7.6, 1.25);
         }},
        {"pin", [](Glyph& g) { g.stroke = pinPath(); }},
        {"pin.fill",
         [](Glyph& g) {
             g.fill = pinHead();
             g.stroke = pinNeedle();
         }},
        {"eyedropper",
         [](Glyph& g) {
             // A dropper lying from the lower left up to its bulb at the upper right.
             QTransform t;
             t.translate(12, 12);
             t.rotate(45);
             g.fill.addPath(t.map(roundedRect(-2.6, -10.5, 5.2, 6.5, 2.6)));
             g.fill.addPath(t.map(roundedRect(-4.2, -4.8, 8.4, 2.2, 1.1)));
             g.stroke.addPath(t.map(polyline({{-1.6, -2.6}, {-1.6, 6.5}, {0, 9.5}, {1.6, 6.5}, {1.6, -2.6}})));
         }},
        {"film",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(4, 3, 16, 18, 2.5));
             g.stroke.addPath(polyline({{8, 3}, {8, 21}}));
             g.stroke.addPath(polyline({{16, 3}, {16, 21}}));
             g.stroke.addPath(polyline({{8, 12}, {16, 12}}));
             for (double y : {7.5, 12.0, 16.5}) {
                 g.stroke.addPath(polyline({{4, y}, {8, y}}));
                 g.stroke.addPath(polyline({{16, y}, {20, y}}));
             }
         }},
        {"doc",
         [](Glyph& g) {
             QPainterPath sheet = polyline({{5.5, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {5.5, 21.5}}, true);
             g.stroke = sheet;
             g.stroke.addPath(polyline({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
         }},
        {"text.alignleft",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{4, 6}, {20, 6}}));
             g.stroke.addPath(polyline({{4, 10}, {14, 10}}));
             g.stroke.addPath(polyline({{4, 14}, {20, 14}}));
             g.stroke.addPath(polyline({{4, 18}, {12, 18}}));
         }},
        {"line.3.horizontal.decrease.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.stroke.addPath(filterLines());
         }},
        {"line.3.horizontal.decrease.circle.fill",
         [](Glyph& g) { g.fill = circle(12, 12, 10.2).subtracted(outline(filterLines(), 1.9)); }},
        {"pause.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             g.stroke.addPath(polyline({{9.8, 8.5}, {9.8, 15.5}}));
             g.stroke.addPath(polyline({{14.2, 8.5}, {14.2, 15.5}}));
         }},
        {"questionmark.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             QPainterPath hook;
             hook.moveTo(9.2, 9.6);
             hook.cubicTo(9.2, 6, 15, 6, 15, 9.6);
             hook.cubicTo(15, 11.8, 12, 11.8, 12, 14);
             g.stroke.addPath(hook);
             g.fill = circle(12, 17, 1.2);
         }},
    };
    return table;
}

// A ring with a dot: stands for a symbol nobody drew.
void placeholder(Glyph& g) {
    g.stroke.addEllipse(QPointF(12, 12), 8.5, 8.5);
    g.fill = circle(12, 12, 2.2);
}

const std::map<std::string, QStringList, std::less<>>& themeTable() {
    static const std::map<std::string, QStringList, std::less<>> table = {
        {"gearshape", {"preferences-system-symbolic", "emblem-system-symbolic"}},
        {"gearshape.fill", {"preferences-system-symbolic", "emblem-system-symbolic"}},
        {"music.note", {"audio-x-generic-symbolic"}},
        {"timer", {"alarm-symbolic"}},
        {"calendar", {"x-office-calendar-symbolic"}},
        {"house.fill", {"go-home-symbolic", "user-home-symbolic"}},
        {"doc.on.clipboard", {"edit-paste-symbolic"}},
        {"note.text", {"accessories-text-editor-symbolic", "text-x-generic-symbolic"}},
        {"plus.forwardslash.minus", {"accessories-calculator-symbolic"}},
        {"safari", {"web-browser-symbolic"}},
        {"magnifyingglass", {"edit-find-symbolic", "system-search-symbolic"}},
        {"exclamationmark.triangle", {"dialog-warning-symbolic"}},
        {"exclamationmark.triangle.fill", {"dialog-warning-symbolic"}},
        {"xmark", {"window-close-symbolic"}},
        {"checkmark", {"object-select-symbolic"}},
        {"trash", {"user-trash-symbolic", "edit-delete-symbolic"}},
        {"pause.fill", {"media-playback-pause-symbolic"}},
        {"play.fill", {"media-playback-start-symbolic"}},
        {"forward.fill", {"media-seek-forward-symbolic"}},
        {"backward.fill", {"media-seek-backward-symbolic"}},
        {"forward.end.fill", {"media-skip-forward-symbolic"}},
        {"backward.end.fill", {"media-skip-backward-symbolic"}},
        {"plus", {"list-add-symbolic"}},
        {"chevron.up", {"go-up-symbolic", "pan-up-symbolic"}},
        {"chevron.down", {"go-down-symbolic", "pan-down-symbolic"}},
        {"lock.fill", {"changes-prevent-symbolic"}},
        {"link", {"insert-link-symbolic"}},
        {"gamecontroller", {"input-gaming-symbolic"}},
        {"photo", {"image-x-generic-symbolic"}},
        {"folder", {"folder-symbolic"}},
        // Not help-about: in the common themes that is an "i".
        {"exclamationmark.circle.fill", {"emblem-important-symbolic"}},
        {"info.circle", {"dialog-information-symbolic", "help-about-symbolic"}},
        {"questionmark.circle", {"dialog-question-symbolic"}},
        {"clock.arrow.circlepath", {"document-open-recent-symbolic"}},
        {"square.grid.3x3", {"view-app-grid-symbolic"}},
        {"square.grid.2x2", {"view-grid-symbolic"}},
        {"doc.on.doc", {"edit-copy-symbolic"}},
        {"delete.left", {"edit-clear-symbolic"}},
        {"eyedropper", {"color-select-symbolic"}},
        {"film", {"video-x-generic-symbolic"}},
        {"doc", {"text-x-generic-symbolic"}},
        {"text.alignleft", {"format-justify-left-symbolic"}},
        {"pause.circle", {"media-playback-pause-symbolic"}},
    };
    return table;
}

std::optional<QString> lookUpThemeName(std::string_view name) {
    auto it = themeTable().find(name);
    if (it == themeTable().end()) return std::nullopt;
    for (const QString& candidate : it->second) {
        if (QIcon::hasThemeIcon(candidate)) return candidate;
    }
    return std::nullopt;
}

// Asking the theme walks its folders; a panel frame paints dozens of symbols, so the
// answer is kept per icon theme.
std::optional<QString> themeName(std::string_view name) {
    if (!gUseTheme) return std::nullopt;
    static std::mutex mutex;
    static QString theme;
    static std::map<std::string, std::optional<QString>, std::less<>> answers;
    const std::lock_guard lock(mutex);
    if (const QString current = QIcon::themeName(); current != theme) {
        theme = current;
        answers.clear();
    }
    if (auto it = answers.find(name); it != answers.end()) return it->second;
    return answers.emplace(std::string(name), lookUpThemeName(name)).first->second;
}

// Paths are built once a name: every frame of a panel animation paints the same symbols.
const Glyph& builtGlyph(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Glyph, std::less<>> built;
    const std::lock_guard lock(mutex);
    if (auto it = built.find(name); it != built.end()) return it->second;
    Glyph glyph;
    if (auto it = glyphs().find(name); it != glyphs().end()) {
        it->second(glyph);
    } else {
        placeholder(glyph);
    }
    return built.emplace(std::string(name), std::move(glyph)).first->second;
}

double penWidth(Weight weight) {
    switch (weight) {
        case Weight::regular:
            return 1.8;
        case Weight::medium:
            return 2.05;
        case Weight::semibold:
            return 2.35;
    }
    return 1.8;
}

void paintGlyph(QPainter& painter, const QRectF& square, std::string_view name, const QColor& color, Weight weight) {
    const Glyph& glyph = builtGlyph(name);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    painter.scale(square.width() / 24.0, square.height() / 24.0);
    if (!glyph.fill.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        painter.drawPath(glyph.fill);
    }
    if (!glyph.stroke.isEmpty()) {
        QPen pen(color, penWidth(weight), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(glyph.stroke);
    }
    painter.restore();
}

// The theme's icon, recoloured: its alpha kept, every pixel in `color`.
QPixmap tintedThemePixmap(const QString& themeName, int pixelSide, const QColor& color) {
    const QString key = QStringLiteral("kelo-symbol|%1|%2|%3").arg(themeName).arg(pixelSide).arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QPixmap source = QIcon::fromTheme(themeName).pixmap(QSize(pixelSide, pixelSide));
    QImage image(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPixmap(QRect(0, 0, pixelSide, pixelSide), source);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    p.end();
    QPixmap result = QPixmap::fromImage(image);
    QPixmapCache::insert(key, result);
    return result;
}

QRectF centredSquare(const QRectF& box) {
    const double side = std::min(box.width(), box.height());
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

}  // namespace

double sideForPointSize(double pointSize) {
    return pointSize * 1.2;
}

void paint(QPainter& painter, const QRectF& box, std::string_view name, const QColor& color, Weight weight) {
    const QRectF square = centredSquare(box);
    if (square.width() <= 0) return;
    if (const std::optional<QString> theme = themeName(name)) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const int pixels = std::max(1, qRound(square.width() * dpr * painter.transform().m11()));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(square, tintedThemePixmap(*theme, pixels, color), QRectF(0, 0, pixels, pixels));
        painter.restore();
        return;
    }
    paintGlyph(painter, square, name, color, weight);
}

void paintCentred(QPainter& painter, QPointF centre, double pointSize, std::string_view name, const QColor& color,
                  Weight weight) {
    const double side = sideForPointSize(pointSize);
    paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), name, color, weight);
}

QPixmap pixmap(std::string_view name, double side, const QColor& color, qreal devicePixelRatio, Weight weight) {
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int pixels = std::max(1, qRound(side * dpr));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        paint(painter, QRectF(0, 0, pixels, pixels), name, color, weight);
    }
    result.setDevicePixelRatio(dpr);
    return result;
}

Origin origin(std::string_view name) {
    if (themeName(name)) return Origin::theme;
    return hasDrawnGlyph(name) ? Origin::drawn : Origin::placeholder;
}

QStringList themeNames(std::string_view name) {
    auto it = themeTable().find(name);
    return it == themeTable().end() ? QStringList() : it->second;
}

bool hasDrawnGlyph(std::string_view name) {
    return glyphs().count(name) != 0;
}

void setUseThemeIcons(bool use) {
    gUseTheme = use;
}

}  // namespace kelo::SymbolImage
