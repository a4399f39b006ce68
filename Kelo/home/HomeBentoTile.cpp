/*
 * Shows a large Home tile: a padded content column over the Home tile background, with an optional
 * backdrop and a hover and pressed look. A left press records where it happened and animates
 * `scale_` toward the pressed scale. Each animation step sets the scale of a `PictureEffect`
 * covering the whole tile and its children. The effect is switched on only while the scale differs
 * from 1. The release runs the action only when `HomeTilePresentation::isClick` accepts the
 * distance the pointer moved.
 */
#include "Kelo/home/HomeBentoTile.hpp"

#include "core/home/HomeTilePresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/PictureEffect.hpp"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {

HomeBentoTile::HomeBentoTile(std::string title, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      title_(std::move(title)),
      action_(std::move(action)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAccessibleName(QString::fromStdString(title_));
    const int padding = static_cast<int>(KeloHomeBento::tilePadding);
    content_ = new QVBoxLayout(this);
    content_->setContentsMargins(padding, padding, padding, padding);
    content_->setSpacing(0);
    // The whole tile, children included, shrinks while pressed. At rest the
    // effect is off: Qt does not draw a child's own effect (the cover's
    // shadow) inside an enabled parent effect.
    effect_ = new PictureEffect(this);
    effect_->setEnabled(false);
    setGraphicsEffect(effect_);
    // Called on each animation step. The effect turns off again when the scale returns exactly to
    // 1, so a tile at rest draws its children's own effects.
    scale_.onChange = [this] {
        effect_->setScale(scale_.value());
        effect_->setEnabled(scale_.value() != 1);
    };
}

void HomeBentoTile::setBackdrop(Backdrop backdrop) {
    backdrop_ = std::move(backdrop);
    update();
}

void HomeBentoTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A half-pixel inset keeps an antialiased one-pixel edge drawn along the bounds inside the
    // widget.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KeloSurfacePainter::paintTileBackground(painter, bounds, hovering_, pressed_, backdrop_,
                                            KeloHomeBento::tileCornerRadius, false, KeloEnvironment::rendering(this));
}

void HomeBentoTile::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Kept so the release can measure how far the pointer moved.
    pressAt_ = event->position();
    setPressed(true);
    event->accept();
}

void HomeBentoTile::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no press tracked by this tile goes to the base class and never runs the
    // action.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setPressed(false);
    event->accept();
    const QPointF moved = event->position() - pressAt_;
    // The action is looked up only after the tile has let go, so an action that changes the tile
    // finds it already at rest.
    if (HomeTilePresentation::isClick(moved.x(), moved.y()) && action_) action_();
}

void HomeBentoTile::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QWidget::enterEvent(event);
}

void HomeBentoTile::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QWidget::leaveEvent(event);
}

void HomeBentoTile::changeEvent(QEvent* event) {
    // A tile hidden or disabled in the middle of a press lets go of it.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) setPressed(false);
    QWidget::changeEvent(event);
}

void HomeBentoTile::setPressed(bool pressed) {
    // Repeating the current state does nothing, so the running animation is not restarted.
    if (pressed == pressed_) return;
    pressed_ = pressed;
    const bool reduceMotion = KeloEnvironment::reduceMotion(this);
    // The target and curve both depend on Reduce Motion, read from the tile's environment each
    // time.
    const double target = HomeTilePresentation::pressedScale(pressed, reduceMotion);
    const MotionCurve curve = HomeTilePresentation::pressAnimation(reduceMotion);
    scale_.animateTo(target, curve);
    update();
}

}  // namespace kelo
