/*
 * Buttons built on one base class that keeps two animated values, the hover progress from 0 to 1
 * and the press scale. Each value's onChange schedules a repaint. The pressed and released signals
 * retarget the scale to the subclass's pressedScale() or 1, and Enter, Leave and enabled changes
 * retarget the hover. Each subclass's paintEvent reads both values: it scales the painter with
 * applyPressScale, then draws its own look, a capsule, a circle or a key surface, with a title or
 * a symbol.
 */
#include "Kelo/kit/KeloButtons.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <cmath>
#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace {

// Blends each RGBA channel linearly: t = 0 gives a, t = 1 gives b, and alpha 0.10 to 0.20 at t =
// 0.5 gives 0.15.
QColor mixColor(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

}  // namespace

KeloHoverButton::KeloHoverButton(QWidget* parent) : QAbstractButton(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    // With no focus, a click leaves the keyboard focus with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
    hover_.onChange = [this] { update(); };
    scale_.onChange = [this] { update(); };
    connect(this, &QAbstractButton::pressed, this, &KeloHoverButton::pressChanged);
    connect(this, &QAbstractButton::released, this, &KeloHoverButton::pressChanged);
}

void KeloHoverButton::enterEvent(QEnterEvent* event) {
    // A disabled button under the pointer takes no hover look.
    setHovering(isEnabled());
    QAbstractButton::enterEvent(event);
}

void KeloHoverButton::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void KeloHoverButton::changeEvent(QEvent* event) {
    // Leaving the disabled state under the pointer brings the hover back.
    if (event->type() == QEvent::EnabledChange) setHovering(isEnabled() && underMouse());
    QAbstractButton::changeEvent(event);
}

void KeloHoverButton::setHovering(bool hovering) {
    // Only a real change retargets the value, so repeated events do not restart the fade.
    if (hovering == hovering_) return;
    hovering_ = hovering;
    hover_.animateTo(hovering ? 1 : 0, hoverCurve());
}

void KeloHoverButton::pressChanged() {
    // This snaps to 1 even in the middle of a scale, so Reduce Motion leaves no shrunken frame
    // behind.
    if (KeloEnvironment::reduceMotion(this)) {
        scale_.setImmediately(1);
        return;
    }
    // isDown() is already updated when pressed or released fires: pressing aims at pressedScale(),
    // releasing at 1.
    scale_.animateTo(isDown() ? pressedScale() : 1, pressCurve());
}

void KeloHoverButton::applyPressScale(QPainter& painter) const {
    const double s = scale_.value();
    // At rest the painter is left untouched.
    if (s == 1) return;
    // Scaling about the centre keeps the button centred: with width 100 and scale 0.97, x = 0 maps
    // to 50 + (0 - 50) × 0.97 = 1.5.
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    painter.scale(s, s);
    painter.translate(-centre);
}

// Pill button.

KeloPillButton::KeloPillButton(const QString& title, QWidget* parent) : KeloHoverButton(parent) {
    setText(title);
    setFont(keloFont(12, QFont::Medium));
}

void KeloPillButton::setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    updateGeometry();
    update();
}

namespace {

constexpr double pillSymbolGap = 5;

// The symbol as tall as the title's capitals and a little more.
double pillSymbolSide(const QFont& font) {
    // A font height of 16 gives round(13.6) = 14.
    return std::round(QFontMetricsF(font).height() * 0.85);
}

}  // namespace

QSize KeloPillButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // With a 14-pixel symbol, the symbol adds ceil(14 + 5) = 19 pixels to the width.
    const int symbolWidth = symbol_.empty() ? 0 : static_cast<int>(std::ceil(pillSymbolSide(font()) + pillSymbolGap));
    // This gives 12 pixels of padding on each side and 6 above and below the text.
    return {metrics.horizontalAdvance(text()) + 24 + symbolWidth, metrics.height() + 12};
}

void KeloPillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPressScale(painter);
    const QRectF r = rect();
    QPainterPath capsule;
    // A corner radius of half the height makes the ends full semicircles.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    painter.fillPath(capsule, mixColor(KeloColor::fill(), KeloColor::fillHover(), hoverProgress()));
    painter.setPen(KeloColor::primary());
    painter.setFont(font());
    if (symbol_.empty()) {
        painter.drawText(r, Qt::AlignCenter, text());
        return;
    }
    // Symbol and title centred together.
    const double side = pillSymbolSide(font());
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // The symbol, the gap and the title are centred as one group: a 14-pixel symbol, a 5-pixel gap
    // and 40 pixels of text make 59, so the group starts 29.5 pixels left of the centre.
    const double left = r.center().x() - (side + pillSymbolGap + textWidth) / 2;
    SymbolImage::paint(painter, QRectF(left, r.center().y() - side / 2, side, side), symbol_, KeloColor::primary(),
                       SymbolImage::Weight::medium);
    painter.drawText(QRectF(left + side + pillSymbolGap, r.top(), textWidth + 1, r.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

// Icon button.

KeloIconButton::KeloIconButton(std::string symbol, double size, Look look, QWidget* parent)
    : KeloHoverButton(parent),
      symbol_(std::move(symbol)),
      size_(size),
      look_(look),
      symbolColor_(KeloColor::primary()) {
    // The size is fixed once from `size`.
    setFixedSize(sizeHint());
}

void KeloIconButton::setSymbolColor(const QColor& color) {
    symbolColor_ = color;
    update();
}

void KeloIconButton::setSymbolWeight(SymbolImage::Weight weight) {
    symbolWeight_ = weight;
    update();
}

void KeloIconButton::setSymbol(std::string symbol) {
    symbol_ = std::move(symbol);
    update();
}

void KeloIconButton::setSymbolPointSize(double points) {
    symbolPoints_ = points;
    update();
}

void KeloIconButton::setHelpText(const QString& text) {
    setToolTip(text);
    setAccessibleName(text);
}

QSize KeloIconButton::sizeHint() const {
    // The size is rounded, with a minimum of 1: a size of 0.3 still gives a 1×1 button.
    const int side = std::max(1, qRound(size_));
    return {side, side};
}

bool KeloIconButton::hitButton(const QPoint& pos) const {
    // The pixel's centre is tested against the inscribed circle. In a 28-wide button, (0, 14)
    // gives 13.5² + 0.5² = 182.5 ≤ 196, a hit. The corner (0, 0) gives 364.5, a miss.
    const QPointF d = QPointF(pos) + QPointF(0.5, 0.5) - QRectF(rect()).center();
    const double r = std::min(width(), height()) / 2.0;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

void KeloIconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPressScale(painter);
    const QRectF r = rect();
    const double side = std::min(r.width(), r.height());
    const QRectF circle(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    // In the plain look the circle shows only while hovered, its alpha scaled by the hover
    // progress.
    if (look_ == Look::plain) {
        QColor fill = KeloColor::fill();
        fill.setAlphaF(fill.alphaF() * static_cast<float>(hoverProgress()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(circle);
    } else {
        KeloSurfacePainter::paintIconButtonSurface(painter, circle, KeloEnvironment::rendering(this),
                                                   KeloEnvironment::reduceTransparency(this), hoverProgress());
    }
    SymbolImage::paintCentred(painter, r.center(), symbolPoints_, symbol_, symbolColor_, symbolWeight_);
}

// Key button.

KeloKeyButton::KeloKeyButton(const QString& title, bool emphasized, QWidget* parent)
    : KeloHoverButton(parent),
      emphasized_(emphasized),
      labelColor_(KeloColor::primary()) {
    setText(title);
    setFont(keloFont(15, QFont::Medium));
}

void KeloKeyButton::setEmphasized(bool emphasized) {
    emphasized_ = emphasized;
    update();
}

void KeloKeyButton::setSymbol(std::string symbol, double points, SymbolImage::Weight weight) {
    symbol_ = std::move(symbol);
    symbolPoints_ = points;
    symbolWeight_ = weight;
    update();
}

void KeloKeyButton::setLabelColor(const QColor& color) {
    labelColor_ = color;
    update();
}

QSize KeloKeyButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The width is at least 44 pixels; the height is always 36.
    return {std::max(44, metrics.horizontalAdvance(text()) + 20), 36};
}

bool KeloKeyButton::hitButton(const QPoint& pos) const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    // The hit area matches the painted key's radius of 8, so clicks in the cut corners miss.
    return path.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

void KeloKeyButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    applyPressScale(painter);
    const QRectF r = rect();
    KeloSurfacePainter::paintKeySurface(painter, r, 8, emphasized_, isDown(), KeloEnvironment::rendering(this),
                                        KeloEnvironment::reduceTransparency(this));
    // A symbol takes the place of the title when drawing; text() is unchanged.
    if (!symbol_.empty()) {
        SymbolImage::paintCentred(painter, r.center(), symbolPoints_, symbol_, labelColor_, symbolWeight_);
        return;
    }
    painter.setPen(labelColor_);
    painter.setFont(font());
    painter.drawText(r, Qt::AlignCenter, text());
}

}  // namespace kelo
