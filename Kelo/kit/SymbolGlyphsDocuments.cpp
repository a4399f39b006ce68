// The clipboard's, the notes' and the files' symbols.
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <cmath>
#include <QtMath>
#include <QTransform>

namespace kelo::SymbolGlyphs {

namespace {

// The pushpin of the pin symbols: a head leaning right and a needle down to the left.
QPainterPath pinHead() {
    // With translate before rotate, QTransform rotates each point first and then moves it. The pin
    // is drawn upright around the origin, turned 45° clockwise on screen and placed at the centre,
    // so the parts above the origin end up at the upper right.
    QTransform t;
    t.translate(12, 12);
    t.rotate(45);
    QPainterPath head;
    // The cap is a rounded bar from y −10 to −7.6. The body below it widens to a brim at y 0.6.
    head.addRoundedRect(QRectF(-3.6, -10, 7.2, 2.4), 1.2, 1.2);
    head.addPath(polyline({{-2.4, -7.6}, {2.4, -7.6}, {3, -2.2}, {5.6, 0.6}, {-5.6, 0.6}, {-3, -2.2}}, true));
    return t.map(head);
}

QPainterPath pinNeedle() {
    QTransform t;
    t.translate(12, 12);
    t.rotate(45);
    // The needle starts at y 0.6, where the brim ends, and after the same turn it points to the
    // lower left.
    return t.map(polyline({{0, 0.6}, {0, 9.5}}));
}

QPainterPath pinPath() {
    QPainterPath p = pinHead();
    // The plain pin strokes both parts; pin.fill takes them apart to fill the head.
    p.addPath(pinNeedle());
    return p;
}

// The three lines, each shorter, of the kind filter's symbol.
QPainterPath filterLines() {
    // Each line is centred on x 12, with widths 10, 6.4 and 2.8, 3.2 apart.
    QPainterPath p = polyline({{7, 8.8}, {17, 8.8}});
    p.addPath(polyline({{8.8, 12}, {15.2, 12}}));
    p.addPath(polyline({{10.6, 15.2}, {13.4, 15.2}}));
    return p;
}

}  // namespace

std::span<const Entry> documents() {
    // Capture-less lambdas convert to Maker pointers; the static array keeps the returned span
    // valid.
    static const Entry table[] = {
        {"lock.shield",
         [](Glyph& g) {
             QPainterPath shield;
             // Straight shoulders from the top point down to y 11, then two curves that meet at
             // the tip (12, 21.5).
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
             // The shackle ends at 11.5, just inside the filled body that starts at 11.2, so the
             // joint shows no gap.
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
             // Both control points at y 2.3 give an arch from (8, 7.5) to (16, 7.5).
             shackle.cubicTo(8, 2.3, 16, 2.3, 16, 7.5);
             shackle.lineTo(16, 10.5);
             g.stroke = shackle;
             // The bar (x 11 to 13, y 12 to 17.2) and the dot at 19.2 are cut out of the body as
             // holes.
             g.fill = roundedRect(4.5, 10, 15, 11.5, 2.2)
                          .subtracted(roundedRect(11, 12, 2, 5.2, 1))
                          .subtracted(circle(12, 19.2, 1.15));
         }},
        {"pin.slash",
         [](Glyph& g) {
             // Unlike pin, this one stands upright and is built from straight lines: a cap at 3.5,
             // a body down to the brim at 13 and a needle to 20.5.
             g.stroke.addPath(polyline({{8.5, 3.5}, {15.5, 3.5}}));
             g.stroke.addPath(polyline({{10, 3.5}, {10, 8.8}, {6.8, 13}, {17.2, 13}, {14, 8.8}, {14, 3.5}}));
             g.stroke.addPath(polyline({{12, 13}, {12, 20.5}}));
             g.stroke.addPath(polyline({{4, 4}, {20, 20}}));
         }},
        {"trash",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{3.5, 6}, {20.5, 6}}));
             g.stroke.addPath(polyline({{9, 6}, {9, 3.5}, {15, 3.5}, {15, 6}}));
             // The can narrows from 5.8–18.2 at the top to 7–17 at the bottom.
             g.stroke.addPath(polyline({{5.8, 6}, {7, 20.5}, {17, 20.5}, {18.2, 6}}));
             g.stroke.addPath(polyline({{10, 10}, {10, 17}}));
             g.stroke.addPath(polyline({{14, 10}, {14, 17}}));
         }},
        {"lock.fill",
         [](Glyph& g) {
             g.fill = roundedRect(5, 10.5, 14, 11, 2.5);
             QPainterPath shackle;
             shackle.moveTo(8, 10.5);
             shackle.lineTo(8, 7.5);
             // The same shackle as the Agenda lock, stroked above a filled body.
             shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
             shackle.lineTo(16, 10.5);
             g.stroke = shackle;
         }},
        {"link",
         [](Glyph& g) {
             QTransform t;
             t.translate(12, 12);
             t.rotate(-45);
             // The two 11 × 7 capsules run −9.5 to 1.5 and −1.5 to 9.5, so they overlap by 3
             // around the centre. Turning by −45° lays them from lower left to upper right.
             g.stroke.addPath(t.map(roundedRect(-9.5, -3.5, 11, 7, 3.5)));
             g.stroke.addPath(t.map(roundedRect(-1.5, -3.5, 11, 7, 3.5)));
         }},
        {"folder",
         [](Glyph& g) {
             // The outline climbs from (3, 6.5) to the tab, slants down at (11, 7), then goes
             // round the body; the line at 10 marks the pocket.
             g.stroke = polyline({{3, 6.5}, {3, 5}, {9, 5}, {11, 7}, {21, 7}, {21, 19}, {3, 19}}, true);
             g.stroke.addPath(polyline({{3, 10}, {21, 10}}));
         }},
        {"tray",
         [](Glyph& g) {
             g.stroke = polyline({{3, 13}, {5.5, 5}, {18.5, 5}, {21, 13}, {21, 19}, {3, 19}}, true);
             // The rim dips from 13 to 15.5 in the middle to show the opening.
             g.stroke.addPath(polyline({{3, 13}, {8.5, 13}, {9.5, 15.5}, {14.5, 15.5}, {15.5, 13}, {21, 13}}));
         }},
        {"square.and.pencil",
         [](Glyph& g) {
             // An open square with a pencil writing into it from the upper right.
             QPainterPath square;
             // The square starts at x 11 on the top and ends at y 13 on the right, which leaves
             // the upper-right corner open for the pencil; each quadTo rounds a corner of radius
             // 2.5.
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
             // The pencil is laid along the x axis with its tip at the origin, a 2.8 point, a 0.8
             // gap and a 10-long body. After turning −45° and moving, the tip is at (9.6, 14.4)
             // and the far end at about (19.2, 4.8).
             t.translate(9.6, 14.4);
             t.rotate(-45);
             QPainterPath pencil = polyline({{0, 0}, {2.8, -1.9}, {2.8, 1.9}}, true);
             pencil.addRect(QRectF(3.6, -1.9, 10, 3.8));
             g.fill = t.map(pencil);
         }},
        {"arrow.up.arrow.down",
         [](Glyph& g) {
             // The up arrow at x 8 and the down arrow at x 16, their shafts offset by half a unit.
             g.stroke.addPath(polyline({{8, 20}, {8, 4.5}}));
             g.stroke.addPath(polyline({{4, 8.5}, {8, 4.5}, {12, 8.5}}));
             g.stroke.addPath(polyline({{16, 4}, {16, 19.5}}));
             g.stroke.addPath(polyline({{12, 15.5}, {16, 19.5}, {20, 15.5}}));
         }},
        {"text.cursor",
         [](Glyph& g) {
             // An I-beam with curled ends.
             QPainterPath beam;
             // The left curls run from the outer ends into the stem. The moveTo calls start
             // separate subpaths for the right curls, which meet the stem at 6.5 and 17.5.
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
             // Qt angles run counter-clockwise from 3 o'clock, so the −300° sweep from 150° goes
             // clockwise over the top and round to 210°; that leaves a 60° gap on the left.
             g.stroke.arcMoveTo(ring, 150);
             g.stroke.arcTo(ring, 150, -300);
             // The minus in y is there because screen y grows downward. At 150° the tip is at 12 −
             // 7.36 = 4.64 and 12 − 4.25 = 7.75.
             const QPointF tip(12 + 8.5 * std::cos(M_PI * 150 / 180), 12 - 8.5 * std::sin(M_PI * 150 / 180));
             g.stroke.addPath(polyline({tip + QPointF(-0.4, -4.2), tip, tip + QPointF(4, 0.9)}));
             // The hands meet at the centre: one up to 7.5, one toward the lower right.
             g.stroke.addPath(polyline({{12, 7.5}, {12, 12}, {15.2, 14.2}}));
         }},
        {"doc.on.doc",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(8.5, 6.5, 12, 15, 2.5));
             // The sheet behind shows only where the front one leaves a gap.
             QPainterPath back;
             back.moveTo(6.5, 17.5);
             back.arcTo(QRectF(3.5, 12.5, 5, 5), 270, -90);
             // The path runs from (6.5, 17.5) round the left corners to (16.5, 5), stopping short
             // of the front sheet's left edge at 8.5 and top at 6.5.
             back.arcTo(QRectF(3.5, 2.5, 5, 5), 180, -90);
             back.arcTo(QRectF(11.5, 2.5, 5, 5), 90, -90);
             g.stroke.addPath(back);
         }},
        {"pin", [](Glyph& g) { g.stroke = pinPath(); }},
        {"pin.fill",
         [](Glyph& g) {
             // The head is filled; the needle stays a stroke, since a line has no area to fill.
             g.fill = pinHead();
             g.stroke = pinNeedle();
         }},
        {"eyedropper",
         [](Glyph& g) {
             // A dropper lying from the lower left up to its bulb at the upper right.
             QTransform t;
             t.translate(12, 12);
             t.rotate(45);
             // The bulb is fully rounded, its radius half its 5.2 width. Under it sits a collar,
             // then a stroked tube narrowing to a tip at 9.5; the 45° turn puts the bulb at the
             // upper right.
             g.fill.addPath(t.map(roundedRect(-2.6, -10.5, 5.2, 6.5, 2.6)));
             g.fill.addPath(t.map(roundedRect(-4.2, -4.8, 8.4, 2.2, 1.1)));
             g.stroke.addPath(t.map(polyline({{-1.6, -2.6}, {-1.6, 6.5}, {0, 9.5}, {1.6, 6.5}, {1.6, -2.6}})));
         }},
        {"doc",
         [](Glyph& g) {
             // The top-right corner is cut off from 14 to 19, and the second polyline draws the
             // fold.
             QPainterPath sheet = polyline({{5.5, 2.5}, {14, 2.5}, {19, 7.5}, {19, 21.5}, {5.5, 21.5}}, true);
             g.stroke = sheet;
             g.stroke.addPath(polyline({{14, 2.5}, {14, 7.5}, {19, 7.5}}));
         }},
        {"text.alignleft",
         [](Glyph& g) {
             // Full and short lines alternate, 4 apart.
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
    };
    return table;
}

}  // namespace kelo::SymbolGlyphs
