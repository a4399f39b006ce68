/*
 * Paints a round play/pause button: a circle whose fill and scale follow hover and press, with a
 * glyph that swaps when the playing state changes. setPlaying remembers the old state and restarts
 * swap_, whose every step repaints; paintEvent shrinks and fades the old glyph while the new one
 * grows in. Clicks count only inside the circle, not the square widget.
 */
#include "Kelo/music/PlayPauseButton.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>

namespace kelo {

PlayPauseButton::PlayPauseButton(double diameter, QWidget* parent)
    : KeloHoverButton(parent),
      diameter_(std::isfinite(diameter) ? std::clamp(diameter, 1.0, 512.0) : 34) {
    swap_.onChange = [this] { update(); };
    setAccessibleName(accessibleText(playing_));
    // Fixed at sizeHint, which leaves room for the hover growth.
    setFixedSize(sizeHint());
}

std::string PlayPauseButton::symbolName(bool playing) {
    return playing ? "pause.fill" : "play.fill";
}

QString PlayPauseButton::accessibleText(bool playing) {
    return playing ? QStringLiteral("Pausar") : QStringLiteral("Tocar");
}

double PlayPauseButton::opacity(bool enabled) {
    return enabled ? 1 : MusicControlsStyle::dimmedOpacity;
}

void PlayPauseButton::setPlaying(bool playing) {
    // Setting the same state does nothing, so no swap restarts.
    if (playing == playing_) return;
    wasPlaying_ = playing_;
    playing_ = playing;
    setAccessibleName(accessibleText(playing_));
    swap_.setImmediately(0);
    // The swap always starts from 0, even partway through an earlier swap.
    swap_.animateTo(1, MotionCurve::easeOut(MusicControlsStyle::playSeconds));
}

void PlayPauseButton::setFill(const QColor& fill) {
    fill_ = fill;
    update();
}

void PlayPauseButton::setGlyph(const QColor& glyph) {
    glyph_ = glyph;
    update();
}

MotionCurve PlayPauseButton::hoverCurve() const {
    return MotionCurve::easeOut(MusicControlsStyle::playSeconds);
}

QSize PlayPauseButton::sizeHint() const {
    // The side is the circle grown to its hover scale, rounded up.
    const int side = static_cast<int>(std::ceil(diameter_ * MusicControlsStyle::playHoverScale));
    return {side, side};
}

bool PlayPauseButton::hitButton(const QPoint& pos) const {
    const QPointF centre = QRectF(rect()).center();
    // Measured from pixel centres. A diameter of 34 in a 40×40 widget has its centre at 20, so
    // point (3, 20) gives dx −16.5 and 272.25 ≤ 289: a hit.
    const double dx = pos.x() + 0.5 - centre.x();
    const double dy = pos.y() + 0.5 - centre.y();
    return dx * dx + dy * dy <= (diameter_ / 2) * (diameter_ / 2);
}

void PlayPauseButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button is drawn at the dimmed opacity.
    painter.setOpacity(opacity(isEnabled()));
    const QPointF centre = QRectF(rect()).center();
    const double hover = hoverProgress();
    const double scale = MusicControlsStyle::playScale(hover) * pressScale();
    painter.translate(centre);
    painter.scale(scale, scale);

    painter.setPen(Qt::NoPen);
    painter.setBrush(MusicControlsStyle::playFill(fill_, hover));
    painter.drawEllipse(QPointF(0, 0), diameter_ / 2, diameter_ / 2);

    // The replace transition: the old symbol shrinks away while the new one grows in.
    const double points = diameter_ * MusicControlsStyle::playGlyphScale;
    // At p 0.5 both glyphs show at half opacity and 0.8 scale. At p 0 only the old glyph shows,
    // since a zero opacity skips the new one; at p 1 only the new one shows.
    const double p = std::clamp(swapProgress(), 0.0, 1.0);
    const auto symbol = [&](bool playing, double opacity, double symbolScale) {
        if (opacity <= 0) return;
        painter.save();
        painter.setOpacity(painter.opacity() * opacity);
        painter.scale(symbolScale, symbolScale);
        SymbolImage::paintCentred(painter, QPointF(0, 0), points, symbolName(playing), glyph_,
                                  SymbolImage::Weight::semibold);
        painter.restore();
    };
    if (p < 1) symbol(wasPlaying_, 1 - p, 1 - 0.4 * p);
    symbol(playing_, p, 0.6 + 0.4 * p);
}

}  // namespace kelo
