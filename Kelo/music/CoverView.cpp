/*
 * Shows a cover image or, without one, the seed's generated tile, with a fade between the two.
 * `imageShown_` animates from 0 (tile) to 1 (image). `fadingImage_` keeps a removed image on
 * screen while it fades out. The frame is fixed from the side or the cover layout, and the
 * cropped, scaled pixmap is cached by the image's cache key and pixel size.
 */
#include "Kelo/music/CoverView.hpp"

#include "Kelo/music/CoverTile.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/PictureEffect.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

CoverView::CoverView(std::string seed, double side, QWidget* parent) : QWidget(parent) {
    auto* effect = new PictureEffect(this);
    effect->setShadow(true, MusicControlsStyle::coverCornerRadius);
    setGraphicsEffect(effect);
    imageShown_.onChange = [this] {
        // Once the fade to the tile has ended at 0, the leaving image is no longer needed and is
        // released.
        if (!imageShown_.isRunning() && imageShown_.value() <= 0) fadingImage_ = QImage();
        update();
    };
    seed_ = std::move(seed);
    hue_ = CoverTile::hue(seed_);
    side_ = CoverTile::usableLength(side);
    updateFrame();
}

QSizeF CoverView::frameSize(bool hasImage, double side, const std::optional<CoverLayoutSize>& layout) {
    // The layout applies only to an image; the tile stays square at `side`.
    if (hasImage && layout) return {CoverTile::usableLength(layout->width), CoverTile::usableLength(layout->height)};
    return {CoverTile::usableLength(side), CoverTile::usableLength(side)};
}

void CoverView::setImage(QImage image) {
    const bool had = hasImage();
    // Keeps the old image so it can fade out under the tile instead of vanishing.
    if (had && image.isNull()) fadingImage_ = image_;
    image_ = std::move(image);
    // Only a change between image and no image animates; replacing one image with another swaps it
    // at once.
    if (had != hasImage()) {
        if (isVisible()) {
            imageShown_.animateTo(hasImage() ? 1 : 0, MotionCurve::easeOut(MusicControlsStyle::coverSwapSeconds));
        } else {
            // Nobody saw the old one: a view built afresh shows its cover at once.
            imageShown_.setImmediately(hasImage() ? 1 : 0);
        }
    }
    // Without a running fade, nothing is leaving, so no old image is kept.
    if (!hasImage() && !imageShown_.isRunning()) fadingImage_ = QImage();
    updateFrame();
    update();
}

void CoverView::setSeed(std::string seed) {
    seed_ = std::move(seed);
    hue_ = CoverTile::hue(seed_);
    update();
}

void CoverView::setSide(double side) {
    side_ = CoverTile::usableLength(side);
    updateFrame();
}

void CoverView::setCoverLayout(std::optional<CoverLayoutSize> layout) {
    layout_ = layout;
    updateFrame();
}

void CoverView::updateFrame() {
    const QSizeF frame = frameSize(hasImage(), side_, layout_);
    // Rounds to whole pixels, e.g. 99.5 → 100.
    setFixedSize(static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height())));
    update();
}

QImage CoverView::aspectFilled(const QImage& image, QSize pixels) {
    if (image.isNull() || pixels.isEmpty()) return {};
    // The larger ratio makes the image cover both sides. For a 200 × 100 image into 50 × 50, the
    // scale is max(0.25, 0.5) = 0.5 and the cut is 100 × 100. The source then starts at (50, 0),
    // which is the middle square.
    const double scale = std::max(pixels.width() / static_cast<double>(image.width()),
                                  pixels.height() / static_cast<double>(image.height()));
    const QSizeF cut(pixels.width() / scale, pixels.height() / scale);
    const QRect source(static_cast<int>(std::floor((image.width() - cut.width()) / 2)),
                       static_cast<int>(std::floor((image.height() - cut.height()) / 2)),
                       std::max(1, static_cast<int>(std::lround(cut.width()))),
                       std::max(1, static_cast<int>(std::lround(cut.height()))));
    return image.copy(source).scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

const QPixmap& CoverView::scaledImage(const QImage& image, QSizeF frame, qreal ratio) {
    // Rounds up to device pixels, e.g. a 44.5 frame at ratio 2 gives 89.
    const QSize pixels(static_cast<int>(std::ceil(frame.width() * ratio)),
                       static_cast<int>(std::ceil(frame.height() * ratio)));
    // The cached pixmap is reused while the same image is drawn at the same pixel size, so a
    // repaint during a fade does no rescaling.
    if (image.cacheKey() == scaledKey_ && pixels == scaledPixels_ && !scaled_.isNull()) return scaled_;
    QImage cropped = aspectFilled(image, pixels);
    scaled_ = QPixmap::fromImage(std::move(cropped));
    // Marks the pixmap as device pixels, so it draws at the frame's logical size.
    scaled_.setDevicePixelRatio(ratio);
    scaledKey_ = image.cacheKey();
    scaledPixels_ = pixels;
    return scaled_;
}

void CoverView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF frame(rect());
    if (frame.isEmpty()) return;
    const double progress = std::clamp(imageShown_.value(), 0.0, 1.0);
    // During a fade to the tile there is no `image_`, so the leaving image is drawn instead.
    const QImage& shown = hasImage() ? image_ : fadingImage_;

    // The tile sits under the image until the fade completes, fading out as the image fades in;
    // with nothing to show it is fully opaque.
    if (progress < 1 || shown.isNull()) {
        painter.setOpacity(shown.isNull() ? 1 : 1 - progress);
        CoverTile::paintTile(painter, frame, hue_);
    }
    if (!shown.isNull() && progress > 0 && shown.width() > 0 && shown.height() > 0) {
        painter.setOpacity(progress);
        const double radius =
            std::min(MusicControlsStyle::coverCornerRadius, std::min(frame.width(), frame.height()) / 2);
        QPainterPath clip;
        clip.addRoundedRect(frame, radius, radius);
        // Clips to the same rounded shape the tile uses, so image and tile corners match.
        painter.setClipPath(clip);
        painter.drawPixmap(frame.topLeft(), scaledImage(shown, frame.size(), devicePixelRatioF()));
    }
}

}  // namespace kelo
