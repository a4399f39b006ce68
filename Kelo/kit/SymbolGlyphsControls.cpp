// The symbols of buttons, fields and notices everywhere.
#include "Kelo/kit/SymbolGlyphs.hpp"

namespace kelo::SymbolGlyphs {

std::span<const Entry> controls() {
    // A static array, so the span returned below stays valid after the call.
    static const Entry table[] = {
        {"magnifyingglass",
         [](Glyph& g) {
             // The handle starts at 14.8, just past the rim: 10 + 6.5 × cos 45° ≈ 14.6.
             g.stroke.addEllipse(QPointF(10, 10), 6.5, 6.5);
             g.stroke.addPath(polyline({{14.8, 14.8}, {20.5, 20.5}}));
         }},
        {"exclamationmark.triangle",
         [](Glyph& g) {
             QPainterPath tri = polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true);
             g.stroke = tri;
             g.stroke.addPath(polyline({{12, 9}, {12, 13.5}}));
             // The dot is filled, because a stroke has no shape to draw for a single point.
             g.fill = circle(12, 16.8, 1.2);
         }},
        {"exclamationmark.triangle.fill",
         [](Glyph& g) {
             // The outline grows the triangle 1.2 beyond its edges, with round corners, and the
             // union fills it in, so the solid version covers as much area as the stroked one.
             QPainterPath tri = outline(polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true), 2.4)
                                    .united(polyline({{12, 3}, {21.5, 20}, {2.5, 20}}, true));
             // The bar and dot are cut out, so they show as holes.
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
             // The cross is cut 2.2 wide out of a disc of radius 10.
             g.fill = circle(12, 12, 10).subtracted(outline(cross, 2.2));
         }},
        {"checkmark",
         [](Glyph& g) {
             // Assigning a single polyline replaces the whole stroke path.
             g.stroke = polyline({{4.5, 12.5}, {9.5, 17.5}, {19.5, 6.5}});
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
             // Three dots, 6.5 apart, centred on x 12.
             for (double x : {5.5, 12.0, 18.5}) g.fill.addPath(circle(x, 12, 1.9));
         }},
        {"ellipsis.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             for (double x : {7.8, 12.0, 16.2}) g.fill.addPath(circle(x, 12, 1.4));
         }},
        {"square.grid.3x3",
         [](Glyph& g) {
             // The pitch is 6.8 and each cell is 5.2, leaving gaps of 1.6; the columns start at
             // 2.5, 9.3 and 16.1, and the last ends at 21.3.
             for (int row = 0; row < 3; ++row) {
                 for (int col = 0; col < 3; ++col) {
                     g.fill.addPath(roundedRect(2.5 + col * 6.8, 2.5 + row * 6.8, 5.2, 5.2, 1.2));
                 }
             }
         }},
        {"square.grid.2x2",
         [](Glyph& g) {
             // The pitch is 9.5 and each cell is 7.5, so the cells span 3.5 to 11 and 13 to 20.5.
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
             // The tail is united into the bubble, so the stroke follows one outline, with no line
             // where they join.
             front = front.united(polyline({{17, 13}, {19.5, 17.5}, {13.5, 13.5}}, true));
             g.stroke.addPath(front);
             g.stroke.addPath(polyline({{11.5, 7.6}, {18.5, 7.6}}));
             g.stroke.addPath(polyline({{11.5, 10.4}, {16.5, 10.4}}));
             QPainterPath back;
             // The back bubble is an open path: it starts at (6, 9) on its top edge and ends at
             // (12, 18.5) on its bottom edge, so only its left side, corners and tail are drawn.
             back.moveTo(6, 9);
             back.lineTo(5.5, 9);
             // arcTo first draws a line to the arc's start, (5, 9); it then sweeps
             // counter-clockwise to the left edge at (2.5, 11.5).
             back.arcTo(QRectF(2.5, 9, 5, 5), 90, 90);
             back.lineTo(2.5, 15.5);
             back.arcTo(QRectF(2.5, 13.5, 5, 5), 180, 90);
             back.lineTo(5, 18.5);
             // The tail dips to (4.5, 21.5) and climbs back to the bottom edge.
             back.lineTo(4.5, 21.5);
             back.lineTo(8.5, 18.5);
             back.lineTo(12, 18.5);
             g.stroke.addPath(back);
         }},
        {"delete.left",
         [](Glyph& g) {
             QPainterPath key;
             key.moveTo(8.5, 5);
             // Each arc rounds one right-hand corner; the line arcTo draws to each arc's start
             // supplies the top and right edges.
             key.arcTo(QRectF(16, 5, 5, 5), 90, -90);
             key.arcTo(QRectF(16, 14, 5, 5), 0, -90);
             key.lineTo(8.5, 19);
             // The point of the key on the left.
             key.lineTo(2, 12);
             key.closeSubpath();
             g.stroke = key;
             // The cross is centred on (13.5, 12), inside the key's body.
             g.stroke.addPath(polyline({{11, 9.5}, {16, 14.5}}));
             g.stroke.addPath(polyline({{16, 9.5}, {11, 14.5}}));
         }},
        {"exclamationmark.circle.fill",
         [](Glyph& g) {
             // The bar runs from 6.8 to 13 and is 2.4 wide; the dot is at 16.6.
             g.fill = circle(12, 12, 10)
                          .subtracted(outline(polyline({{12, 6.8}, {12, 13}}), 2.4))
                          .subtracted(circle(12, 16.6, 1.35));
         }},
        {"info.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             // Unlike the exclamation mark, the stem is below and the dot above, at 7.6.
             g.stroke.addPath(polyline({{12, 10.8}, {12, 17}}));
             g.fill = circle(12, 7.6, 1.25);
         }},
        {"questionmark.circle",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             QPainterPath hook;
             hook.moveTo(9.2, 9.6);
             // The first curve arches from (9.2, 9.6) over to (15, 9.6); the second bends back to
             // (12, 14) above the dot.
             hook.cubicTo(9.2, 6, 15, 6, 15, 9.6);
             hook.cubicTo(15, 11.8, 12, 11.8, 12, 14);
             g.stroke.addPath(hook);
             g.fill = circle(12, 17, 1.2);
         }},
    };
    return table;
}

}  // namespace kelo::SymbolGlyphs
