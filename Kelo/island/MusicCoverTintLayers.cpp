/*
 * Paints a tint taken from the cover, behind the panel or inside the pill, and cross-fades when
 * the tint changes. CoverTintLayer holds the shown tint, the previous tint and a fade from 0 to 1.
 * Each subclass supplies decide() to pick the tint from its inputs and the environment, and
 * paintTint() to draw one tint. setInputs and environment change events both go through
 * reconsider(), which passes decide() to showTint(). paintEvent draws the old tint fading out
 * under the new one fading in, clipped to the shape.
 */
#include "Kelo/island/MusicCoverTintLayers.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"

#include <algorithm>
#include <QLinearGradient>
#include <QPainter>

namespace kelo {

namespace {

QColor toColor(const CoverTintLayers::Stop& stop, double opacity) {
    // The stop's own opacity is scaled by the factor; every caller here passes 1 and leaves the
    // fade to the painter's opacity.
    return QColor::fromRgbF(static_cast<float>(stop.color.red), static_cast<float>(stop.color.green),
                            static_cast<float>(stop.color.blue), static_cast<float>(stop.opacity * opacity));
}

}  // namespace

CoverTintLayer::CoverTintLayer(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    fade_.onChange = [this] {
        // Once the fade has finished at 1, the outgoing tint is dropped, so paintEvent draws only
        // the current one.
        if (!fade_.isRunning() && fade_.value() >= 1) previous_.reset();
        update();
    };
}

void CoverTintLayer::setShape(ShapeFunction shape) {
    shape_ = std::move(shape);
    update();
}

std::string CoverTintLayer::key() const {
    return CoverTint::key(shown_);
}

void CoverTintLayer::showTint(const std::optional<CoverRGB>& tint) {
    // decided_ marks the first call, because an empty optional is a valid tint and cannot stand
    // for "not yet set".
    if (!decided_) {
        // A new layer shows its first colour at once; it appears with what it lies under.
        decided_ = true;
        shown_ = tint;
        update();
        return;
    }
    // Tints are compared by key, so a colour with the same key, or no tint again, starts no fade.
    if (CoverTint::key(tint) == CoverTint::key(shown_)) return;
    previous_ = shown_;
    shown_ = tint;
    const double seconds = CoverTint::crossfadeDuration(KeloEnvironment::reduceMotion(this));
    // Restarting from 0 means a change during a running fade starts over, with previous_ holding
    // only the tint that was fading in.
    fade_.setImmediately(0);
    fade_.animateTo(1, seconds > 0 ? MotionCurve::easeInOut(seconds) : MotionCurve::none());
    // When the fade is already over, as with a zero duration, the old tint is dropped at once.
    if (!fade_.isRunning()) previous_.reset();
    update();
}

void CoverTintLayer::reconsider() {
    showTint(decide());
}

bool CoverTintLayer::event(QEvent* event) {
    // Reduce Transparency is read from the environment: follow its changes.
    if (event->type() == KeloEnvironment::changeEventType()) reconsider();
    return QWidget::event(event);
}

void CoverTintLayer::paintEvent(QPaintEvent*) {
    // There is nothing to draw with neither a current tint nor one fading out.
    if (!shown_ && !previous_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    if (shape_) painter.setClipPath(shape_(bounds));
    // The value is clamped to 0…1 before it is used as an opacity.
    const double p = std::clamp(fade_.value(), 0.0, 1.0);
    // At p = 0.25, the old tint draws at 0.75 opacity and the new one at 0.25 over it.
    if (previous_ && p < 1) {
        painter.setOpacity(1 - p);
        paintTint(painter, bounds, *previous_);
    }
    if (shown_) {
        painter.setOpacity(p);
        paintTint(painter, bounds, *shown_);
    }
}

MusicCoverTintPanelLayer::MusicCoverTintPanelLayer(QWidget* parent) : CoverTintLayer(parent) {}

void MusicCoverTintPanelLayer::setInputs(const CoverTintInputs& inputs, SurfaceStylePreference surface,
                                         bool musicTabSelected) {
    inputs_ = inputs;
    surface_ = surface;
    musicTabSelected_ = musicTabSelected;
    reconsider();
}

std::optional<CoverRGB> MusicCoverTintPanelLayer::decide() const {
    // Reduce Transparency is read when deciding, which is why environment change events call
    // reconsider().
    return CoverTintLayers::panelColor(inputs_, musicTabSelected_, surface_, KeloEnvironment::reduceTransparency(this));
}

void MusicCoverTintPanelLayer::paintTint(QPainter& painter, const QRectF& bounds, const CoverRGB& tint) {
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, toColor(CoverTintLayers::panelTop(tint), 1));
    gradient.setColorAt(1, toColor(CoverTintLayers::panelBottom(tint), 1));
    painter.fillRect(bounds, gradient);
}

MusicCoverTintPillLayer::MusicCoverTintPillLayer(QWidget* parent) : CoverTintLayer(parent) {}

void MusicCoverTintPillLayer::setInputs(const CoverTintInputs& inputs, SurfaceStylePreference surface) {
    inputs_ = inputs;
    surface_ = surface;
    reconsider();
}

std::optional<CoverRGB> MusicCoverTintPillLayer::decide() const {
    return CoverTintLayers::pillColor(inputs_, surface_, KeloEnvironment::reduceTransparency(this));
}

void MusicCoverTintPillLayer::paintTint(QPainter& painter, const QRectF& bounds, const CoverRGB& tint) {
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, toColor(CoverTintLayers::pillTop(tint), 1));
    gradient.setColorAt(1, toColor(CoverTintLayers::pillBottom(tint), 1));
    painter.fillRect(bounds, gradient);
    // The glow line along the bottom edge, brightest in the middle.
    const double h = CoverTint::pillBottomGlowHeight;
    const QRectF line(bounds.left(), bounds.bottom() - h, bounds.width(), h);
    QLinearGradient glow(line.topLeft(), line.topRight());
    // Three stops at 0, 0.5 and 1 across the width, taken from pillGlow indices 0, 1 and 2.
    for (int i = 0; i < 3; ++i) glow.setColorAt(i / 2.0, toColor(CoverTintLayers::pillGlow(tint, i), 1));
    painter.fillRect(line, glow);
}

}  // namespace kelo
