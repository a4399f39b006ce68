#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QStringList>
#include <string_view>

class QPainter;

namespace kelo {

// The one place that turns a symbol name of the interface ("gearshape",
// "music.note", "cup.and.saucer.fill", ...) into a picture: the desktop icon
// theme's symbolic icon when it has one, else a small glyph we draw, else a
// neutral placeholder. Never a missing image. Pictures are single-colour,
// tinted with the caller's colour. Main thread only.
namespace SymbolImage {

enum class Weight { regular, medium, semibold };
enum class Origin { theme, drawn, placeholder };

// The side of the square a symbol takes at a font size in points.
double sideForPointSize(double pointSize);

// Draws the symbol centred in the largest square inside `box`.
void paint(QPainter& painter, const QRectF& box, std::string_view name, const QColor& color,
           Weight weight = Weight::regular);
// Draws the symbol at a font size in points, centred on `centre`.
void paintCentred(QPainter& painter, QPointF centre, double pointSize, std::string_view name, const QColor& color,
                  Weight weight = Weight::regular);
// The symbol as a square pixmap `side` points wide at `devicePixelRatio`.
QPixmap pixmap(std::string_view name, double side, const QColor& color, qreal devicePixelRatio = 1,
               Weight weight = Weight::regular);

Origin origin(std::string_view name);
// The freedesktop names tried for a symbol, best first.
QStringList themeNames(std::string_view name);
bool hasDrawnGlyph(std::string_view name);
// Tests that compare pictures turn the theme off so every machine draws alike.
void setUseThemeIcons(bool use);

}  // namespace SymbolImage

}  // namespace kelo
