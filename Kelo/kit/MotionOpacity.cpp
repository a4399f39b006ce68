#include "Kelo/kit/MotionOpacity.hpp"

#include "Kelo/kit/BandedPaint.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QWidget>

namespace kelo {

MotionOpacityEffect::MotionOpacityEffect(QWidget* layer) : QGraphicsEffect(layer), layer_(layer) {}

void MotionOpacityEffect::setOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == opacity_) return;
    opacity_ = opacity;
    if (opacity_ > 0 && layer_) layer_->setUpdatesEnabled(true);
    update();
    // Invisible, the layer repaints nothing for what it holds: content laid out,
    // shown or moving behind opacity 0 would each cost the window a frame.
    if (opacity_ <= 0 && layer_) layer_->setUpdatesEnabled(false);
}

void MotionOpacityEffect::setClip(const std::optional<QRegion>& clip) {
    if (clip == clip_) return;
    clip_ = clip;
    update();
}

void MotionOpacityEffect::draw(QPainter* painter) {
    if (opacity_ <= 0 || (clip_ && clip_->isEmpty())) return;
    const QRect bounds = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
    if (rendered_.isNull() || bounds != renderedBounds_ || !age_.isValid() || age_.elapsed() >= refreshInterval) {
        renderedBounds_ = bounds;
        // In the layer's own coordinates: a layer that only moves keeps its pixmap.
        // What Qt's sourcePixmap() renders, into the pixels kept from last time.
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1;
        const QSize pixels = bounds.size() * ratio;
        if (rendered_.size() != pixels || rendered_.devicePixelRatio() != ratio) {
            rendered_ = QPixmap(pixels);
            rendered_.setDevicePixelRatio(ratio);
        }
        rendered_.fill(Qt::transparent);
        if (layer_) layer_->render(&rendered_, -bounds.topLeft(), QRegion(), QWidget::DrawChildren);
        offset_ = bounds.topLeft();
        age_.start();
        ++renders_;
    }
    painter->save();
    painter->setOpacity(painter->opacity() * opacity_);
    QRectF area(offset_, rendered_.deviceIndependentSize());
    if (clip_) {
        painter->setClipRegion(*clip_, Qt::IntersectClip);
        area &= QRectF(clip_->boundingRect());
    }
    paintInBands(*painter, area, [&] { painter->drawPixmap(offset_, rendered_); });
    painter->restore();
}

void MotionOpacityEffect::sourceChanged(ChangeFlags flags) {
    if (flags & SourceDetached) rendered_ = QPixmap();
}

void setMotionOpacity(QWidget* widget, double opacity, bool fadingOut, const std::optional<QRegion>& clip) {
    if (!widget) return;
    auto* effect = qobject_cast<MotionOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 0.999 && !fadingOut && !clip) {
        if (effect) {
            widget->setUpdatesEnabled(true);
            widget->setGraphicsEffect(nullptr);
        }
        return;
    }
    if (!effect) {
        effect = new MotionOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setClip(clip);
    // A step finer than one 8-bit level redraws the layer for nothing.
    const double value = std::clamp(opacity, 0.0, 1.0);
    if (std::fabs(effect->opacity() - value) < 1.0 / 512 && value > 0) return;
    effect->setOpacity(value);
}

}  // namespace kelo
