// The symbols of the Agenda tab: its states, its banner and its rows.
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <QRectF>

namespace kelo::SymbolGlyphs {

namespace {

// The calendar page without its day grid, leaving room for a badge at the bottom right.
void calendarPage(Glyph& g) {
    // The header band fills the top 4.5 units, from y 5 to 9.5, and the rings stand above the top
    // edge at x 8 and 16.
    g.stroke.addPath(roundedRect(3.5, 5, 17, 15.5, 3));
    g.fill.addRect(QRectF(3.5, 5, 17, 4.5));
    g.stroke.addPath(polyline({{8, 3}, {8, 6.5}}));
    g.stroke.addPath(polyline({{16, 3}, {16, 6.5}}));
}

// The lock's body and shackle, the body outlined.
void lockShape(Glyph& g) {
    g.stroke.addPath(roundedRect(5, 10.5, 14, 10.5, 2.5));
    QPainterPath shackle;
    shackle.moveTo(8, 10.5);
    shackle.lineTo(8, 7.5);
    // The arc's box is centred on (12, 7.5) with radius 4; it starts at 180° (8, 7.5) and sweeps
    // −180°, over the top to (16, 7.5).
    shackle.arcTo(QRectF(8, 3.5, 8, 8), 180, -180);
    shackle.lineTo(16, 10.5);
    g.stroke.addPath(shackle);
}

}  // namespace

std::span<const Entry> agenda() {
    // Each row pairs a name with a lambda that captures nothing, so it converts to a Maker
    // pointer.
    static const Entry table[] = {
        {"calendar.badge.plus",
         [](Glyph& g) {
             calendarPage(g);
             // The plus is centred on (12, 15), below the header band.
             g.stroke.addPath(polyline({{12, 12}, {12, 18}}));
             g.stroke.addPath(polyline({{9, 15}, {15, 15}}));
         }},
        {"calendar.badge.checkmark",
         [](Glyph& g) {
             calendarPage(g);
             g.stroke.addPath(polyline({{8.5, 15}, {11, 17.5}, {15.5, 12.5}}));
         }},
        {"hourglass",
         [](Glyph& g) {
             g.stroke.addPath(polyline({{6, 3.5}, {18, 3.5}}));
             g.stroke.addPath(polyline({{6, 20.5}, {18, 20.5}}));
             // The two sides meet at the centre (12, 12), which forms the waist.
             g.stroke.addPath(polyline({{7.5, 3.5}, {7.5, 6.5}, {12, 12}, {7.5, 17.5}, {7.5, 20.5}}));
             g.stroke.addPath(polyline({{16.5, 3.5}, {16.5, 6.5}, {12, 12}, {16.5, 17.5}, {16.5, 20.5}}));
             // The sand is the filled heap in the lower bulb, from its base at 19.5 up to 16.
             g.fill.addPath(triangle({9, 19.5}, {15, 19.5}, {12, 16}));
         }},
        {"lock.slash",
         [](Glyph& g) {
             lockShape(g);
             // The slash runs corner to corner over the stroked lock.
             g.stroke.addPath(polyline({{3.5, 3.5}, {20.5, 20.5}}));
         }},
        {"lock.trianglebadge.exclamationmark",
         [](Glyph& g) {
             lockShape(g);
             // The badge is filled and overlaps the lower right of the lock body, which stays a
             // stroke.
             g.fill.addPath(triangle({17, 12.5}, {23, 22.5}, {11, 22.5}));
             // outline turns the 1.6-wide bar into an area that subtracted can remove, so the mark
             // shows as a hole in the badge.
             g.fill = g.fill.subtracted(outline(polyline({{17, 16}, {17, 19}}), 1.6));
             g.fill = g.fill.subtracted(circle(17, 21, 0.8));
         }},
        {"video.fill",
         [](Glyph& g) {
             // Assigning replaces the path; the lens is then added beside the body.
             g.fill = roundedRect(2.5, 6.5, 13.5, 11, 2.5);
             g.fill.addPath(polyline({{17, 10.5}, {21.5, 7.5}, {21.5, 16.5}, {17, 13.5}}, true));
         }},
        {"arrow.up.right.square",
         [](Glyph& g) {
             g.stroke.addPath(roundedRect(3.5, 3.5, 17, 17, 3.5));
             g.stroke.addPath(polyline({{9, 15}, {15.5, 8.5}}));
             // The arrow head's corner sits at (15.5, 8.5), where the shaft ends.
             g.stroke.addPath(polyline({{10, 8.5}, {15.5, 8.5}, {15.5, 14}}));
         }},
    };
    return table;
}

}  // namespace kelo::SymbolGlyphs
