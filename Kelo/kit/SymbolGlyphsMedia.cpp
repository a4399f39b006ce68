// The player's, the Music tab's and the lyrics' symbols.
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <QTransform>

namespace kelo::SymbolGlyphs {

namespace {

QPainterPath musicNote() {
    QPainterPath head;
    // The head is drawn at the origin, then tilted −22° and placed at (8.3, 18), below the stem.
    head.addEllipse(QPointF(0, 0), 4.2, 3.2);
    QTransform t;
    t.translate(8.3, 18);
    t.rotate(-22);
    QPainterPath note = t.map(head);
    // The stem stands on the head's right side, from y 4 to 18.
    note.addRect(QRectF(11.2, 4, 2.1, 14));
    QPainterPath flag;
    // The flag is a closed curve from the top of the stem, swinging out to (18.5, 11.5) and back
    // in to the stem at 8.2.
    flag.moveTo(11.2, 3.2);
    flag.cubicTo(13.5, 3.2, 19.5, 5.5, 18.5, 11.5);
    flag.cubicTo(17.8, 8.8, 15.5, 8, 13.3, 8.2);
    flag.lineTo(13.3, 3.2);
    flag.closeSubpath();
    // united merges the flag with the head and stem into one path.
    return note.united(flag);
}

}  // namespace

std::span<const Entry> media() {
    // Static, so the span returned below stays valid; capture-less lambdas convert to Maker
    // pointers.
    static const Entry table[] = {
        {"music.note", [](Glyph& g) { g.fill = musicNote(); }},
        // The Music tab's: its empty states, its sources list and the unpin button.
        {"music.quarternote.3",
         [](Glyph& g) {
             // One head shape, placed twice by two transforms that differ only in position, 10
             // apart.
             QPainterPath head;
             head.addEllipse(QPointF(0, 0), 3.3, 2.5);
             QTransform left;
             left.translate(6.4, 18.6);
             left.rotate(-22);
             QTransform right;
             right.translate(16.4, 16.6);
             right.rotate(-22);
             g.fill = left.map(head).united(right.map(head));
             // Each stem stands on the right side of its head, the right one 2 higher.
             g.fill.addRect(QRectF(8.4, 5.5, 1.8, 13));
             g.fill.addRect(QRectF(18.4, 3.5, 1.8, 13));
             // The beam slants up from (8.4, 5) to (20.2, 3) and is 3.2 thick.
             g.fill = g.fill.united(polyline({{8.4, 5}, {20.2, 3}, {20.2, 6.2}, {8.4, 8.2}}, true));
         }},
        {"waveform",
         [](Glyph& g) {
             // The bars are 3.4 apart, from x 3.5 to 20.5, and centred on y 12; the 16-high one
             // spans 4 to 20.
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
                 // Each 80° arc is centred on 0° or 180°: −40 to 40 on the right, 140 to 220 on
                 // the left.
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
             // The two bars are 2.4 wide, 2 apart, and centred on x 12.
             g.fill.addPath(roundedRect(8.6, 7.5, 2.4, 9, 0.7));
             g.fill.addPath(roundedRect(13, 7.5, 2.4, 9, 0.7));
         }},
        {"safari",
         [](Glyph& g) {
             g.stroke.addEllipse(QPointF(12, 12), 9.5, 9.5);
             // A thin diamond with its points at (17, 7) and (7, 17), narrowed to the centre line
             // between them.
             g.fill = polyline({{17, 7}, {13.4, 13.4}, {7, 17}, {10.6, 10.6}}, true);
         }},
        {"pause.fill",
         [](Glyph& g) {
             g.fill.addPath(roundedRect(5.5, 4, 4.8, 16, 1.2));
             g.fill.addPath(roundedRect(13.7, 4, 4.8, 16, 1.2));
         }},
        {"play.fill",
         [](Glyph& g) {
             // The point is at (20, 12).
             g.fill = triangle({6.5, 3.5}, {20, 12}, {6.5, 20.5});
         }},
        {"forward.fill",
         [](Glyph& g) {
             // The two triangles share the point (12, 12).
             g.fill = triangle({2, 6}, {12, 12}, {2, 18});
             g.fill.addPath(triangle({12, 6}, {22, 12}, {12, 18}));
         }},
        {"backward.fill",
         [](Glyph& g) {
             // The mirror of forward.fill about x 12.
             g.fill = triangle({22, 6}, {12, 12}, {22, 18});
             g.fill.addPath(triangle({12, 6}, {2, 12}, {12, 18}));
         }},
        {"forward.end.fill",
         [](Glyph& g) {
             g.fill = triangle({4, 5}, {16, 12}, {4, 19});
             // The bar starts 1 past the tip at 16.
             g.fill.addRect(QRectF(17, 5, 2.6, 14));
         }},
        {"backward.end.fill",
         [](Glyph& g) {
             g.fill = triangle({20, 5}, {8, 12}, {20, 19});
             // The mirror of forward.end.fill: the bar is from 4.4 to 7, the tip at 8.
             g.fill.addRect(QRectF(4.4, 5, 2.6, 14));
         }},
        {"quote.bubble",
         [](Glyph& g) {
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(3, 4, 18, 13.5), 4, 4);
             // The tail is united into the bubble so they stroke as one outline.
             bubble = bubble.united(polyline({{7, 16}, {6.5, 21}, {12, 16.5}}, true));
             g.stroke.addPath(bubble);
             // Two quotation marks: a dot with a short tail each.
             for (double x : {9.2, 14.8}) {
                 g.fill.addPath(circle(x, 9.6, 1.6));
                 QPainterPath tail;
                 tail.moveTo(x + 1.4, 10.2);
                 // Each tail leaves the dot's right side and curls down to (x − 1, 13.4).
                 tail.quadTo(x + 1.2, 12.6, x - 1.0, 13.4);
                 tail.lineTo(x - 0.6, 11.0);
                 tail.closeSubpath();
                 g.fill.addPath(tail);
             }
         }},
        {"photo",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(3, 4.5, 18, 15, 2.5));
             // The ridge line of two peaks runs across the frame's lower half; the sun is filled
             // above it.
             g.stroke.addPath(polyline({{3.5, 17}, {9, 11.5}, {13, 15.5}, {15.5, 13}, {20.5, 18}}));
             g.fill = circle(15.5, 9, 1.8);
         }},
        {"film",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(4, 3, 16, 18, 2.5));
             // The rails at 8 and 16 split off the sprocket strips. The middle line splits the
             // picture area into two frames.
             g.stroke.addPath(polyline({{8, 3}, {8, 21}}));
             g.stroke.addPath(polyline({{16, 3}, {16, 21}}));
             g.stroke.addPath(polyline({{8, 12}, {16, 12}}));
             for (double y : {7.5, 12.0, 16.5}) {
                 g.stroke.addPath(polyline({{4, y}, {8, y}}));
                 g.stroke.addPath(polyline({{16, y}, {20, y}}));
             }
         }},
        // The Pomodoro tab's reset and focus-sound buttons.
        {"arrow.counterclockwise",
         [](Glyph& g) {
             // Most of a circle, open at the top right, with the head at its start.
             QPainterPath arc;
             const QRectF box(4, 4.5, 16, 16);
             // The arc starts at 110°, just left of the top, and sweeps 290° counter-clockwise to
             // 40°, which leaves the gap from 40° to 110°.
             arc.arcMoveTo(box, 110);
             arc.arcTo(box, 110, 290);
             g.stroke.addPath(arc);
             // The arc starts near (9.26, 4.98): 12 + 8 cos 110° and 12.5 − 8 sin 110°. The head
             // is placed around that point.
             g.fill = triangle({5.2, 3.2}, {11.6, 1.6}, {10.4, 8.4});
         }},
        {"speaker.wave.2.fill",
         [](Glyph& g) {
             g.fill = polyline({{2.5, 9}, {6.5, 9}, {11.5, 4.5}, {11.5, 19.5}, {6.5, 15}, {2.5, 15}}, true);
             for (const double r : {4.0, 7.5}) {
                 // Both waves are centred on the cone's front edge at (11.5, 12) and span −45° to
                 // 45°, on the right.
                 const QRectF box(11.5 - r, 12 - r, 2 * r, 2 * r);
                 QPainterPath wave;
                 wave.arcMoveTo(box, -45);
                 wave.arcTo(box, -45, 90);
                 g.stroke.addPath(wave);
             }
         }},
        {"speaker.slash",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{4, 9}, {8, 9}, {13, 4.5}, {13, 19.5}, {8, 15}, {4, 15}}, true));
             // The slash crosses the whole box, over the speaker outline.
             g.stroke.addPath(polyline({{3, 3}, {21, 21}}));
         }},
    };
    return table;
}

}  // namespace kelo::SymbolGlyphs
