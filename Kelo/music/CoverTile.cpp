/*
 * Draws the placeholder cover widget. The seed picks a hue through CoverTilePalette, the side is
 * clamped and rounded into a fixed widget size, and painting goes through `paintTile`, which
 * CoverView also uses. `paintTile` draws into a kept picture keyed by hue, so repeated frames can
 * reuse it.
 */
#include "Kelo/music/CoverTile.hpp"

#include "core/artwork/CoverLayout.hpp"
#include "Kelo/kit/CachedPicture.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/PictureEffect.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

CoverTile::CoverTile(std::string seed, double side, QWidget* parent) : QWidget(parent) {
    auto* effect = new PictureEffect(this);
    effect->setShadow(true, MusicControlsStyle::coverCornerRadius);
    setGraphicsEffect(effect);
    setSeed(std::move(seed));
    setSide(side);
}

double CoverTile::usableLength(double value) {
    // NaN and infinities become 0 and the rest is clamped, e.g. -5 → 0 and 5000 → 4096.
    return std::isfinite(value) ? std::clamp(value, 0.0, 4096.0) : 0;
}

void CoverTile::setSeed(std::string seed) {
    seed_ = std::move(seed);
    hue_ = hue(seed_);
    update();
}

void CoverTile::setSide(double side) {
    side_ = usableLength(side);
    // The widget size is whole pixels, e.g. a side of 44.6 gives 45 × 45.
    const int pixels = static_cast<int>(std::lround(side_));
    setFixedSize(pixels, pixels);
    update();
}

double CoverTile::hue(std::string_view seed) {
    return CoverTilePalette::hue(seed);
}

void CoverTile::paintTile(QPainter& painter, const QRectF& rect, double hue) {
    // An empty rect has nothing to draw.
    if (rect.isEmpty()) return;
    // The same tile at every frame of the panel's motion: drawn from a kept picture.
    drawCached(painter, rect, QStringLiteral("cover-tile|%1").arg(hue), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        const CoverGradient colors = CoverTilePalette::colors(hue);
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, MusicControlsStyle::color(colors.top));
        gradient.setColorAt(1, MusicControlsStyle::color(colors.bottom));
        // The corner radius never exceeds half the shorter side, e.g. a 10-pixel-wide rect gets at
        // most 5.
        const double radius =
            std::min(MusicControlsStyle::coverCornerRadius, std::min(rect.width(), rect.height()) / 2);
        QPainterPath shape;
        shape.addRoundedRect(rect, radius, radius);
        p.fillPath(shape, gradient);
        const double side = std::min(rect.width(), rect.height());
        // The note scales with the shorter side, so a non-square rect still gets a note that fits.
        SymbolImage::paintCentred(p, rect.center(), side * MusicControlsStyle::tileSymbolScale, "music.note",
                                  QColor::fromRgbF(1, 1, 1, static_cast<float>(MusicControlsStyle::tileSymbolOpacity)),
                                  SymbolImage::Weight::semibold);
    });
}

void CoverTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintTile(painter, QRectF(rect()), hue_);
}

}  // namespace kelo
