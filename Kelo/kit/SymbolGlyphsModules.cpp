// The symbols of the tabs and of the tools on the island and in the menus.
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <cmath>
#include <QtMath>
#include <QTransform>

namespace kelo::SymbolGlyphs {

namespace {

// The cup of the caffeine symbols, filled or outlined.
QPainterPath cupPath() {
    // The cup lies in the 24-unit box that every glyph here uses: a flat rim from x 4.5 to 17 at y
    // 7, straight sides down to y 13, then two curves meeting at the bottom centre (10.75, 17.5).
    // Both cup symbols build it here, so the filled cup and the outlined cup keep the same shape.
    QPainterPath cup;
    cup.moveTo(4.5, 7);
    cup.lineTo(17, 7);
    cup.lineTo(16.5, 13);
    cup.cubicTo(16.2, 16.5, 14, 17.5, 10.75, 17.5);
    cup.cubicTo(7.5, 17.5, 5.3, 16.5, 5, 13);
    cup.closeSubpath();
    return cup;
}

QPainterPath gear() {
    QPainterPath teeth;
    constexpr int count = 8;
    for (int i = 0; i < count * 2; ++i) {
        // Each tooth is a flat-topped step: two points on the outer radius, two on the inner.
        const double a0 = (i - 0.3) * M_PI / count;
        // For i = 0 the angles are ±0.3π/8 ≈ ±0.118 rad, so the two outer points land at about
        // (22.4, 10.8) and (22.4, 13.2).
        const double a1 = (i + 0.3) * M_PI / count;
        const double r = i % 2 == 0 ? 10.5 : 8.2;
        const QPointF p0(12 + r * std::cos(a0), 12 + r * std::sin(a0));
        const QPointF p1(12 + r * std::cos(a1), 12 + r * std::sin(a1));
        // The first point starts the subpath and every later point continues it, so all sixteen
        // steps make one closed outline.
        if (i == 0) {
            teeth.moveTo(p0);
        } else {
            teeth.lineTo(p0);
        }
        teeth.lineTo(p1);
    }
    teeth.closeSubpath();
    // Cutting the circle at the centre out of the filled outline leaves the hub hole, so a
    // fill-only glyph still reads as a gear.
    return teeth.subtracted(circle(12, 12, 3.6));
}

}  // namespace

// The table is built on the first call, as a function-local static, and each call hands out a span
// over the same array. Each row pairs a symbol name with a function that adds paths to a Glyph's
// fill and stroke. The filled gear and the outlined gear share one drawing.
std::span<const Entry> modules() {
    static const Entry table[] = {
        {"gearshape", [](Glyph& g) { g.fill = gear(); }},
        {"gearshape.fill", [](Glyph& g) { g.fill = gear(); }},
        {"timer",
         [](Glyph& g) {
             // The face is centred at (12, 13.5) with radius 8.2, so its top is at y 5.3. The hand
             // runs from the centre up to y 8.5. The crown's stem, from y 2.8 to 5.2, stops just
             // short of the face.
             g.stroke.addEllipse(QPointF(12, 13.5), 8.2, 8.2);
             g.stroke.addPath(polyline({{12, 13.5}, {12, 8.5}}));
             g.stroke.addPath(polyline({{10, 2.8}, {14, 2.8}}));
             g.stroke.addPath(polyline({{12, 2.8}, {12, 5.2}}));
         }},
        {"gauge",
         [](Glyph& g) {
             // A dial: the upper arc, its ticks and a needle from the hub.
             g.stroke.arcMoveTo(QRectF(2.5, 4.5, 19, 19), 200);
             // The rect is the circle centred on (12, 14) with radius 9.5. In Qt's angles, 200° is
             // just below the left side, and a sweep of −220° runs clockwise over the top to −20°,
             // just below the right side.
             g.stroke.arcTo(QRectF(2.5, 4.5, 19, 19), 200, -220);
             for (const double degrees : {160.0, 125.0, 90.0, 55.0, 20.0}) {
                 const double a = qDegreesToRadians(degrees);
                 // y is 14 minus the sine because screen y grows downward, which matches the arc's
                 // angles where up is positive. For 90° the tick runs from (12, 6.8) to (12, 8.4),
                 // inside the arc's radius of 9.5.
                 g.stroke.addPath(polyline({{12 + 7.2 * std::cos(a), 14 - 7.2 * std::sin(a)},
                                            {12 + 5.6 * std::cos(a), 14 - 5.6 * std::sin(a)}}));
             }
             // The needle points up and to the right from the hub, and the filled dot of radius
             // 1.8 covers its base.
             g.stroke.addPath(polyline({{12, 14}, {15.8, 9.2}}));
             g.fill = circle(12, 14, 1.8);
         }},
        {"calendar",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(3.5, 5, 17, 15.5, 3));
             // The header band is the top 4.5 units of the body and is filled, while the body
             // itself is only stroked.
             g.fill.addRect(QRectF(3.5, 5, 17, 4.5));
             // The two binder rings run from y 3 to 6.5, across the body's top edge at y 5.
             g.stroke.addPath(polyline({{8, 3}, {8, 6.5}}));
             g.stroke.addPath(polyline({{16, 3}, {16, 6.5}}));
             for (int row = 0; row < 2; ++row) {
                 // Six 2-by-2 day squares sit in three columns at x 7, 11 and 15 and two rows at y
                 // 12 and 16.
                 for (int col = 0; col < 3; ++col) g.fill.addRect(QRectF(7 + col * 4, 12 + row * 4, 2, 2));
             }
         }},
        {"cup.and.saucer.fill",
         [](Glyph& g) {
             g.fill = cupPath();
             // Fill is painted before stroke, so where the handle ring overlaps the cup it lies on
             // top.
             g.stroke.addEllipse(QPointF(18.2, 10.5), 2.4, 2.4);
             g.stroke.addPath(polyline({{3, 20.5}, {19.5, 20.5}}));
         }},
        {"cup.and.saucer",
         [](Glyph& g) {
             // Assigning replaces the whole path, so this must come before the handle and saucer
             // are added, or they would be lost.
             g.stroke = cupPath();
             g.stroke.addEllipse(QPointF(18.6, 10.5), 2.2, 2.2);
             g.stroke.addPath(polyline({{3, 20.5}, {19.5, 20.5}}));
         }},
        {"square.stack.3d.up.slash",
         [](Glyph& g) {
             // The top face is a closed diamond, and the two open chevrons below it are the lower
             // layers. The last line, running corner to corner of the box, is the slash.
             g.stroke.addPath(polyline({{12, 3}, {20.5, 7.5}, {12, 12}, {3.5, 7.5}}, true));
             g.stroke.addPath(polyline({{3.5, 12}, {12, 16.5}, {20.5, 12}}));
             g.stroke.addPath(polyline({{3.5, 16.5}, {12, 21}, {20.5, 16.5}}));
             g.stroke.addPath(polyline({{3, 3}, {21, 21}}));
         }},
        {"house.fill",
         [](Glyph& g) {
             QPainterPath house =
                 polyline({{12, 2.5}, {22, 11.5}, {19, 11.5}, {19, 21}, {5, 21}, {5, 11.5}, {2, 11.5}}, true);
             // The door runs from y 14.5 to 21.5, past the floor at y 21, so the subtraction opens
             // a notch in the bottom edge rather than a hole.
             g.fill = house.subtracted(roundedRect(10, 14.5, 4, 7, 1));
         }},
        {"doc.on.clipboard",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(4.5, 4, 15, 18, 2.5));
             // The clip spans y 2.2 to 6.2, so it stands above the board's top edge at y 4.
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
        {"bolt.fill",
         [](Glyph& g) {
             // The last point repeats the first, (14, 1.5).
             g.fill =
                 polyline({{14, 1.5}, {4.5, 13.5}, {11, 13.5}, {9.5, 22.5}, {19.5, 10}, {13, 10}, {14, 1.5}}, true);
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
             // The cross of the direction pad is centred at (7, 11.3) with arms of 2, on the left
             // grip. The two filled buttons sit on the right grip.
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
             // This dome is an open curve; filling closes it with a straight line, so it is added
             // only to the fill.
             head.cubicTo(8.5, 3.6, 15.5, 3.6, 15.8, 7.6);
             g.fill.addPath(head);
             g.stroke.addPath(polyline({{9.5, 4.8}, {7.5, 2.5}}));
             g.stroke.addPath(polyline({{14.5, 4.8}, {16.5, 2.5}}));
             for (const QPointF& spot :
                  {QPointF(8.8, 12.5), QPointF(15.2, 12.5), QPointF(9.3, 17.3), QPointF(14.7, 17.3)}) {
                 g.fill.addPath(circle(spot.x(), spot.y(), 1.3));
             }
         }},
        {"hand.raised",
         [](Glyph& g) {
             // An open palm, fingers up, thumb out to the left.
             QPainterPath hand;
             // The hand is built from the palm, then three fingers 2.8 wide whose tops start at y
             // 3.5, with the middle one (x 10.4) one unit higher at 2.5, then a shorter fourth
             // finger. Uniting them gives one outline, so the stroke draws no seams where they
             // overlap.
             hand.addRoundedRect(QRectF(6.5, 10, 12, 11.5), 4.5, 4.5);
             for (const double x : {7.2, 10.4, 13.6})
                 hand = hand.united(roundedRect(x, 3.5 + (x == 10.4 ? -1 : 0), 2.8, 10, 1.4));
             hand = hand.united(roundedRect(16.2, 5.5, 2.6, 8.5, 1.3));
             QPainterPath thumb;
             thumb.addRoundedRect(QRectF(2.2, 11.5, 7, 2.8), 1.4, 1.4);
             QTransform turn;
             turn.translate(5.7, 12.9);
             // The turn is about (5.7, 12.9), which is the thumb rectangle's own centre (2.2 +
             // 7/2, 11.5 + 2.8/2). The thumb therefore tilts in place by 50° before it joins the
             // hand.
             turn.rotate(50);
             turn.translate(-5.7, -12.9);
             hand = hand.united(turn.map(thumb));
             g.stroke.addPath(hand.simplified());
         }},
        {"bubble.left.and.bubble.right",
         [](Glyph& g) {
             // A bubble at the back on the left, another in front on the right.
             QPainterPath back;
             back.addRoundedRect(QRectF(2.5, 3, 12.5, 9.5), 3.5, 3.5);
             back = back.united(polyline({{5, 11.5}, {3.5, 15.5}, {9, 12}}, true));
             QPainterPath front;
             front.addRoundedRect(QRectF(9, 9, 12.5, 9.5), 3.5, 3.5);
             front = front.united(polyline({{16.5, 17.5}, {19.5, 21}, {19.5, 17}}, true));
             // Only the part of the back bubble that the front bubble does not cover is stroked,
             // so the back outline stops where the front bubble overlaps it.
             g.stroke.addPath(back.subtracted(front));
             g.stroke.addPath(front);
         }},
    };
    return table;
}

}  // namespace kelo::SymbolGlyphs
