/*
 * Turns a symbol name into a single-colour picture. paint first asks themeName, which maps the
 * name through themeTable to icon theme names and keeps, per icon theme, the one the theme has. If
 * there is one, tintedThemePixmap renders it at device-pixel size, recolours it and keeps it in
 * QPixmapCache. Otherwise paintGlyph takes the glyph built once by builtGlyph, from the
 * SymbolGlyphs maker or the placeholder, and paints its 24-unit fill and stroke paths scaled into
 * the square. pixmap and paintCentred both go through paint, and origin reports which branch paint
 * would take.
 */
#include "Kelo/kit/SymbolImage.hpp"

#include "Kelo/kit/CachedPicture.hpp"
#include "Kelo/kit/SymbolGlyphs.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <string>

namespace kelo::SymbolImage {

namespace {

using SymbolGlyphs::circle;
using SymbolGlyphs::Glyph;

// Only themeName reads this flag. When it is false, every symbol skips the theme and is drawn from
// its glyph or from the placeholder.
bool gUseTheme = true;

// A ring with a dot: stands for a symbol nobody drew.
void placeholder(Glyph& g) {
    // In the 24-unit box this is a ring of radius 8.5 around the centre and a filled dot of radius
    // 2.2.
    g.stroke.addEllipse(QPointF(12, 12), 8.5, 8.5);
    g.fill = circle(12, 12, 2.2);
}

// std::less<> lets find take a std::string_view without building a std::string. Each list is in
// order of preference, and names absent from the table never use the theme.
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
        {"arrow.counterclockwise", {"view-refresh-symbolic"}},
        {"speaker.wave.2.fill", {"audio-volume-medium-symbolic"}},
        {"speaker.slash", {"audio-volume-muted-symbolic"}},
    };
    return table;
}

// The first candidate the current theme has wins. An unlisted name and a name with no existing
// candidate both give nullopt.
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
    // The flag is checked before the lock and the cache, so switching the theme off leaves the
    // kept answers in place for when it is switched back on.
    if (!gUseTheme) return std::nullopt;
    static std::mutex mutex;
    static QString theme;
    static std::map<std::string, std::optional<QString>, std::less<>> answers;
    const std::lock_guard lock(mutex);
    // A change of icon theme drops every kept answer, since each answer was about the old theme.
    if (const QString current = QIcon::themeName(); current != theme) {
        theme = current;
        answers.clear();
    }
    if (auto it = answers.find(name); it != answers.end()) return it->second;
    // Misses are kept too, as nullopt, so a symbol the theme lacks is not asked about again on
    // every frame.
    return answers.emplace(std::string(name), lookUpThemeName(name)).first->second;
}

// Paths are built once a name: every frame of a panel animation paints the same symbols.
const Glyph& builtGlyph(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Glyph, std::less<>> built;
    const std::lock_guard lock(mutex);
    // Entries are never erased, and std::map nodes do not move when others are inserted, so the
    // returned reference stays valid after the lock is released.
    if (auto it = built.find(name); it != built.end()) return it->second;
    Glyph glyph;
    if (const SymbolGlyphs::Maker make = SymbolGlyphs::find(name)) {
        make(glyph);
    } else {
        // An unknown name gets the placeholder and is kept under its own name like any other.
        placeholder(glyph);
    }
    return built.emplace(std::string(name), std::move(glyph)).first->second;
}

// Widths are in the 24-unit box, so they scale with the symbol. For example, regular in a 48-pixel
// square is 1.8 × 2 = 3.6 pixels.
double penWidth(Weight weight) {
    switch (weight) {
        case Weight::regular:
            return 1.8;
        case Weight::medium:
            return 2.05;
        case Weight::semibold:
            return 2.35;
    }
    // This line is reached only for a value outside the three named weights.
    return 1.8;
}

void paintGlyphPaths(QPainter& painter, const QRectF& square, const Glyph& glyph, const QColor& color, Weight weight) {
    // save and restore keep the translate, scale, pen and brush from leaking into the caller's
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(square.topLeft());
    // Maps the 24-unit box onto the square. For a 48-wide square at (10, 10) the factor is 2, so
    // the gear's outer radius of 10.5 lands 21 pixels from its centre at (34, 34).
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

void paintGlyph(QPainter& painter, const QRectF& square, std::string_view name, const QColor& color, Weight weight) {
    const Glyph& glyph = builtGlyph(name);
    // Stroking a symbol's paths costs more than drawing its picture, and a
    // panel's frame draws dozens. A glyph's fill and stroke overlap: at a
    // painter opacity below 1 each is faded on its own, so that paints the paths.
    if (painter.opacity() < 1) return paintGlyphPaths(painter, square, glyph, color, weight);
    // The key carries the name, the colour as a 64-bit value in hex and the weight, so symbols
    // that differ in any of them are filed apart.
    const QString key = QStringLiteral("kelo-glyph|%1|%2|%3")
                            .arg(QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
                            .arg(color.rgba64(), 0, 16)
                            .arg(static_cast<int>(weight));
    // drawCached receives the key, the square and a function that paints the paths. The lambda
    // captures the glyph by reference, which stays valid because builtGlyph never erases entries.
    drawCached(painter, square, key, [&](QPainter& p) { paintGlyphPaths(p, square, glyph, color, weight); });
}

// The theme's icon, recoloured: its alpha kept, every pixel in `color`.
QPixmap tintedThemePixmap(const QString& themeName, int pixelSide, const QColor& color) {
    // Both side and colour are in the key, so each size and tint is recoloured once and then
    // served from QPixmapCache.
    const QString key = QStringLiteral("kelo-symbol|%1|%2|%3").arg(themeName).arg(pixelSide).arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QPixmap source = QIcon::fromTheme(themeName).pixmap(QSize(pixelSide, pixelSide));
    QImage image(pixelSide, pixelSide, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent keeps every pixel the icon does not cover at alpha 0.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPixmap(QRect(0, 0, pixelSide, pixelSide), source);
    // SourceIn keeps each pixel's alpha from the icon and takes its colour from the fill, so
    // anti-aliased edges keep their coverage.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), color);
    p.end();
    QPixmap result = QPixmap::fromImage(image);
    QPixmapCache::insert(key, result);
    return result;
}

QRectF centredSquare(const QRectF& box) {
    // For example, a 40-by-20 box at the origin gives side 20 and the square (10, 0, 20, 20).
    const double side = std::min(box.width(), box.height());
    return {box.center().x() - side / 2, box.center().y() - side / 2, side, side};
}

}  // namespace

double sideForPointSize(double pointSize) {
    // For example, 12 points give a side of 14.4.
    return pointSize * 1.2;
}

void paint(QPainter& painter, const QRectF& box, std::string_view name, const QColor& color, Weight weight) {
    const QRectF square = centredSquare(box);
    // Empty or inverted boxes draw nothing.
    if (square.width() <= 0) return;
    if (const std::optional<QString> theme = themeName(name)) {
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        // The pixel count is the logical side times the device ratio times the painter's
        // horizontal scale, and never less than 1. A 16-wide square at ratio 2 and scale 1 asks
        // for a 32-pixel icon.
        const int pixels = std::max(1, qRound(square.width() * dpr * painter.transform().m11()));
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole pixmap, named by its pixel source rect, is scaled into the logical square and
        // smoothed by the hint set above.
        painter.drawPixmap(square, tintedThemePixmap(*theme, pixels, color), QRectF(0, 0, pixels, pixels));
        painter.restore();
        return;
    }
    // With no theme icon, or with the theme off, this draws the glyph or the placeholder.
    paintGlyph(painter, square, name, color, weight);
}

void paintCentred(QPainter& painter, QPointF centre, double pointSize, std::string_view name, const QColor& color,
                  Weight weight) {
    const double side = sideForPointSize(pointSize);
    paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), name, color, weight);
}

QPixmap pixmap(std::string_view name, double side, const QColor& color, qreal devicePixelRatio, Weight weight) {
    // A ratio of zero or less is taken as 1.
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int pixels = std::max(1, qRound(side * dpr));
    QPixmap result(pixels, pixels);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        // The painter works in device pixels here. The pixmap's ratio is still 1, so paint sees
        // ratio 1 and fills the whole pixmap; a side of 24 at ratio 2 gives 48 pixels.
        paint(painter, QRectF(0, 0, pixels, pixels), name, color, weight);
    }
    // The ratio is set only after the painter is gone, so the pixmap then reports `side` points
    // while holding the full pixel count.
    result.setDevicePixelRatio(dpr);
    return result;
}

Origin origin(std::string_view name) {
    // This follows the same order as paint: a theme icon wins over a drawn glyph.
    if (themeName(name)) return Origin::theme;
    return hasDrawnGlyph(name) ? Origin::drawn : Origin::placeholder;
}

QStringList themeNames(std::string_view name) {
    auto it = themeTable().find(name);
    // Returns the table's list as it stands, whether or not the current theme has any of these
    // icons and whether or not the theme is in use.
    return it == themeTable().end() ? QStringList() : it->second;
}

bool hasDrawnGlyph(std::string_view name) {
    return SymbolGlyphs::find(name) != nullptr;
}

void setUseThemeIcons(bool use) {
    gUseTheme = use;
}

}  // namespace kelo::SymbolImage
