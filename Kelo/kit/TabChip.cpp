/*
 * Draws one tab chip and, when the chip is given a shared overlay widget, a selected-tab capsule
 * that slides inside that overlay. With an overlay, selection and geometry changes call place()
 * with the chip's rect mapped into the strip. The overlay then interpolates from wherever the
 * capsule currently is to that rect as its progress runs from 0 to 1. Without an overlay, the chip
 * fades its own capsule through selector_. Each chip paints into an offscreen image and draws it
 * through the press scale, so capsule, hover fill and title all grow together.
 */
#include "Kelo/kit/TabChip.hpp"

#include "core/shell/PanelMotionTiming.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace {

// One spring drives both the shared capsule's slide and the chip's press scale, so the two motions
// move alike.
MotionCurve tabSpring() {
    return MotionCurve::spring(PanelMotionTiming::tabResponse, PanelMotionTiming::tabDamping);
}

// Each of x, y, width and height interpolates on its own: x going from 10 to 50 at t = 0.25 gives
// 20. The capsule can therefore change size while it moves.
QRectF lerp(const QRectF& a, const QRectF& b, double t) {
    return {a.x() + (b.x() - a.x()) * t, a.y() + (b.y() - a.y()) * t, a.width() + (b.width() - a.width()) * t,
            a.height() + (b.height() - a.height()) * t};
}

}  // namespace

KeloTabSelectorNamespace::KeloTabSelectorNamespace(QWidget* strip) : QWidget(strip) {
    // The overlay covers the whole strip, so it must let clicks through to the strip and its
    // chips.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    progress_.onChange = [this] { update(); };
    if (strip != nullptr) setGeometry(strip->rect());
    // Sits beneath the sibling chips so their titles paint over the capsule.
    lower();
}

void KeloTabSelectorNamespace::place(const QRect& rect, bool animated) {
    // place() takes strip coordinates, which match the overlay's own only while the overlay fills
    // the strip at its origin, so the strip's current rect is re-adopted first.
    if (parentWidget() != nullptr && geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
    // Starting from the drawn rect lets a placement that interrupts a slide continue from where
    // the capsule is; the first placement starts at its target, so it jumps.
    from_ = placed_ ? capsuleRect() : QRectF(rect);
    to_ = rect;
    placed_ = true;
    // Progress restarts at 0 on every placement because from_ and to_ have just been replaced.
    progress_.setImmediately(0);
    progress_.animateTo(1, animated ? tabSpring() : MotionCurve::none());
    update();
}

void KeloTabSelectorNamespace::clear() {
    placed_ = false;
    update();
}

QRectF KeloTabSelectorNamespace::capsuleRect() const {
    return placed_ ? lerp(from_, to_, progress_.value()) : QRectF();
}

bool KeloTabSelectorNamespace::event(QEvent* event) {
    if (event->type() == KeloEnvironment::changeEventType()) update();
    return QWidget::event(event);
}

void KeloTabSelectorNamespace::paintEvent(QPaintEvent*) {
    if (!placed_) return;
    QPainter painter(this);
    KeloSurfacePainter::paintSelectorCapsule(painter, capsuleRect(), KeloEnvironment::rendering(this),
                                             KeloEnvironment::reduceTransparency(this));
}

TabChip::TabChip(std::string title, std::string symbol, bool isSelected, KeloTabSelectorNamespace* selectorNamespace,
                 bool reduceMotion, bool showsSelector, std::function<void()> action, QWidget* parent)
    : KeloHoverButton(parent),
      title_(std::move(title)),
      symbol_(std::move(symbol)),
      selected_(isSelected),
      namespace_(selectorNamespace),
      reduceMotion_(reduceMotion),
      showsSelector_(showsSelector) {
    setText(QString::fromStdString(title_));
    setFont(keloFont(12, QFont::Medium));
    selector_.onChange = [this] { update(); };
    selector_.setImmediately(drawsSelector() ? 1 : 0);
    if (action) connect(this, &QAbstractButton::clicked, this, [action] { action(); });
}

void TabChip::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    updateSelector(true);
    update();
}

void TabChip::setShowsSelector(bool shows) {
    if (shows == showsSelector_) return;
    showsSelector_ = shows;
    updateSelector(true);
    update();
}

void TabChip::updateSelector(bool animated) {
    // With reduceMotion_ set, every change becomes immediate.
    const bool motion = animated && !reduceMotion_;
    if (namespace_) {
        // The chip origin is mapped into the overlay's parent to match place()'s coordinates. A
        // chip that stops drawing the selector does nothing here, so the capsule stays where it
        // was last placed.
        if (drawsSelector()) namespace_->place(QRect(mapTo(namespace_->parentWidget(), QPoint(0, 0)), size()), motion);
        return;
    }
    // Without an overlay, the chip fades its own capsule in or out over 0.2.
    selector_.animateTo(drawsSelector() ? 1 : 0, motion ? MotionCurve::easeInOut(0.2) : MotionCurve::none());
}

void TabChip::moveEvent(QMoveEvent* event) {
    KeloHoverButton::moveEvent(event);
    // The capsule follows layout moves without animation so it stays exactly under the chip.
    if (namespace_ && drawsSelector()) updateSelector(false);
}

void TabChip::resizeEvent(QResizeEvent* event) {
    KeloHoverButton::resizeEvent(event);
    if (namespace_ && drawsSelector()) updateSelector(false);
}

QSize TabChip::sizeHint() const {
    const QFontMetrics metrics(font());
    // 10 px of padding on each side and 5 above and below: a title 40 px wide with a 16 px line
    // height gives 60 × 26.
    return {metrics.horizontalAdvance(text()) + 20, metrics.height() + 10};
}

bool TabChip::hitButton(const QPoint& pos) const {
    QPainterPath capsule;
    const QRectF r = rect();
    // A radius of half the height gives a pill, so presses in the rect's corners outside the pill
    // do not count.
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // The half-pixel offset tests the centre of the pressed pixel.
    return capsule.contains(QPointF(pos) + QPointF(0.5, 0.5));
}

double TabChip::pressedScale() const {
    return 1.05;
}

MotionCurve TabChip::pressCurve() const {
    return tabSpring();
}

MotionCurve TabChip::hoverCurve() const {
    return MotionCurve::easeOut(reduceMotion_ ? 0.08 : 0.15);
}

void TabChip::paintEvent(QPaintEvent*) {
    const qreal dpr = devicePixelRatioF();
    // The layer is sized in device pixels and tagged with the ratio, so painting uses logical
    // coordinates but stays sharp on high-density screens.
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        if (!namespace_ && selector_.value() > 0) {
            painter.setOpacity(selector_.value());
            KeloSurfacePainter::paintSelectorCapsule(painter, r, KeloEnvironment::rendering(this),
                                                     KeloEnvironment::reduceTransparency(this));
            painter.setOpacity(1);
        }
        // Only unselected chips show the hover fill; its alpha is scaled by hover progress, from 0
        // up to the colour's own alpha.
        if (!selected_ && hoverProgress() > 0) {
            QColor fill = KeloColor::fill();
            fill.setAlphaF(fill.alphaF() * static_cast<float>(hoverProgress()));
            QPainterPath capsule;
            capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
            painter.fillPath(capsule, fill);
        }
        painter.setPen(selected_ ? KeloColor::primary() : KeloColor::secondary());
        painter.setFont(font());
        painter.drawText(r, Qt::AlignCenter, text());
        if (isDown()) {
            // Brightened while pressed, Reduce Motion or not.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            // SourceAtop keeps the white wash to pixels already painted, so the transparent area
            // around the pill stays clear.
            painter.fillRect(r, QColor::fromRgbF(1, 1, 1, 0.1f));
        }
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Scaling the finished layer makes every painted part grow as one; the smooth transform keeps
    // the scaled image from looking jagged.
    applyPressScale(painter);
    painter.drawImage(QPointF(0, 0), layer);
}

}  // namespace kelo
