/*
 * A graphics effect that draws its widget with an optional blurred shadow of a rounded frame, a
 * scale about the centre, a brightness lift and an opacity. Each setter first normalises its value
 * and returns if nothing changed. Otherwise it repaints, and it also updates the bounding rect
 * when the painted area can grow. When every value is at rest, the widget is drawn unchanged.
 * Shadow pictures are blurred once per size, corner radius and pixel ratio, and kept in an
 * eight-entry LRU cache.
 */
#include "Kelo/music/PictureEffect.hpp"

#include "core/artwork/CoverBlur.hpp"
#include "core/support/LRUCache.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <span>
#include <string>

namespace kelo {

namespace {

double effectUnit(double value) {
    // NaN and infinities count as 0; everything else is held to 0…1.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
}

// A shadow radius is a blur's spread; the Gaussian's deviation is half of it.
double shadowSigma() {
    return MusicControlsStyle::shadowRadius / 2;
}

// Adds `amount` to every colour channel of a premultiplied picture, keeping each below its alpha.
void brighten(QImage& image, double amount) {
    // The negated test also turns away NaN.
    if (!(amount > 0)) return;
    const int add = static_cast<int>(std::lround(effectUnit(amount) * 255));
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<std::uint8_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            std::uint8_t* p = row + x * 4;
            const int alpha = p[3];
            if (alpha == 0) continue;
            // The lift is scaled by alpha so the pixel stays premultiplied. An amount of 0.2 gives
            // add 51; at alpha 128 the lift is 25, and each channel stays at or below 128.
            const int lift = add * alpha / 255;
            for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(alpha, p[c] + lift));
        }
    }
}

// Covers of one size share their shadow: a tab built anew at each opening
// would otherwise blur the same picture again. Painting happens on the main thread.
QImage sharedShadowImage(QSizeF size, double cornerRadius, qreal devicePixelRatio) {
    // The key joins width, height, corner radius and pixel ratio as text, so any difference in one
    // of them makes a separate entry.
    static LRUCache<std::string, QImage> cache(8);
    const std::string key = std::to_string(size.width()) + "x" + std::to_string(size.height()) + "r" +
                            std::to_string(cornerRadius) + "@" + std::to_string(devicePixelRatio);
    if (auto image = cache.get(key)) return *image;
    QImage image = PictureEffect::shadowImage(size, cornerRadius, devicePixelRatio);
    cache.put(key, image);
    return image;
}

}  // namespace

PictureEffect::PictureEffect(QObject* parent) : QGraphicsEffect(parent) {}

void PictureEffect::setShadow(bool on, double cornerRadius) {
    // A negative or non-finite corner radius counts as 0.
    const double radius = std::isfinite(cornerRadius) ? std::max(cornerRadius, 0.0) : 0;
    if (on == shadow_ && radius == cornerRadius_) return;
    shadow_ = on;
    cornerRadius_ = radius;
    // The shadow reaches past the widget, so the bounds must be recomputed.
    updateBoundingRect();
    update();
}

void PictureEffect::setScale(double scale) {
    const double s = std::isfinite(scale) && scale > 0 ? scale : 1;
    if (s == scale_) return;
    scale_ = s;
    updateBoundingRect();
    update();
}

void PictureEffect::setBrightness(double amount) {
    const double b = effectUnit(amount);
    if (b == brightness_) return;
    // Brightness and opacity keep the painted area, so they only repaint.
    brightness_ = b;
    update();
}

void PictureEffect::setOpacity(double opacity) {
    const double o = effectUnit(opacity);
    if (o == opacity_) return;
    opacity_ = o;
    update();
}

bool PictureEffect::isAtRest() const {
    return !shadow_ && scale_ == 1 && brightness_ == 0 && opacity_ == 1;
}

double PictureEffect::shadowMargin() {
    // Three deviations hold almost all of a Gaussian's spread. The extra pixel covers rounding, so
    // a deviation of 4 gives a margin of 13.
    return std::ceil(shadowSigma() * 3) + 1;
}

QImage PictureEffect::shadowImage(QSizeF size, double cornerRadius, qreal devicePixelRatio) {
    // A ratio of 0 or less counts as 1.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const double margin = shadowMargin();
    const QSize pixels(static_cast<int>(std::ceil((size.width() + 2 * margin) * ratio)),
                       static_cast<int>(std::ceil((size.height() + 2 * margin) * ratio)));
    // An empty frame gets a null image.
    if (pixels.isEmpty() || size.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(ratio, ratio);
        QPainterPath frame;
        // The corner radius is capped at half the shorter side.
        const double radius = std::min(cornerRadius, std::min(size.width(), size.height()) / 2);
        frame.addRoundedRect(QRectF(QPointF(margin, margin), size), radius, radius);
        painter.fillPath(frame, QColor::fromRgbF(0, 0, 0, static_cast<float>(MusicControlsStyle::shadowOpacity)));
    }
    // The blur runs on device pixels, so the deviation is scaled by the ratio.
    CoverBlur::gaussian(std::span<std::uint8_t>(image.bits(), static_cast<std::size_t>(image.sizeInBytes())),
                        image.width(), image.height(), static_cast<std::size_t>(image.bytesPerLine()),
                        shadowSigma() * ratio);
    // With the ratio set, drawImage lays the shadow out at its logical size.
    image.setDevicePixelRatio(ratio);
    return image;
}

QRectF PictureEffect::boundingRectFor(const QRectF& rect) const {
    QRectF bounds = rect;
    if (shadow_) {
        const double margin = shadowMargin();
        // Grows the bounds by the shadow margin, shifted down by the shadow offset like the drawn
        // shadow.
        bounds = bounds.united(rect.adjusted(-margin, -margin + MusicControlsStyle::shadowOffsetY, margin,
                                             margin + MusicControlsStyle::shadowOffsetY));
    }
    if (scale_ != 1) {
        const QPointF centre = rect.center();
        QTransform t;
        t.translate(centre.x(), centre.y());
        t.scale(scale_, scale_);
        t.translate(-centre.x(), -centre.y());
        // Scaled about the centre and joined with the unscaled bounds, so a shrink never cuts the
        // shadow.
        bounds = t.mapRect(bounds).united(bounds);
    }
    return bounds;
}

void PictureEffect::draw(QPainter* painter) {
    if (isAtRest()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    // The source in logical coordinates; offset is where it sits.
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (source.isNull()) return;
    const qreal ratio = source.devicePixelRatio();
    const QRectF frame(offset, QSizeF(source.size()) / ratio);

    painter->save();
    // Multiplies any opacity already on the painter.
    painter->setOpacity(painter->opacity() * opacity_);
    if (scale_ != 1) {
        const QPointF centre = frame.center();
        painter->translate(centre);
        painter->scale(scale_, scale_);
        painter->translate(-centre);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (shadow_) {
        // The shadow is built at the finer of the device's ratio and the source's.
        const qreal shadowRatio = std::max<qreal>(painter->device() ? painter->device()->devicePixelRatio() : 1, ratio);
        const double margin = shadowMargin();
        // The shadow image starts one margin above and left of the frame, so shifting it by the
        // margin lines its frame up with the source, offset down.
        painter->drawImage(frame.topLeft() + QPointF(-margin, -margin + MusicControlsStyle::shadowOffsetY),
                           sharedShadowImage(frame.size(), cornerRadius_, shadowRatio));
    }
    if (brightness_ > 0) {
        // RGBA8888 keeps its bytes in that order on every machine: alpha is the fourth.
        QImage lifted = source.toImage().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        // Lifting works on a converted copy each paint; without a lift, the pixmap is drawn as it
        // is.
        brighten(lifted, brightness_);
        lifted.setDevicePixelRatio(ratio);
        painter->drawImage(frame.topLeft(), lifted);
    } else {
        painter->drawPixmap(frame.topLeft(), source);
    }
    painter->restore();
}

}  // namespace kelo
