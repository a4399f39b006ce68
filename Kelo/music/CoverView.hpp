#pragma once

#include "core/artwork/CoverLayout.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <optional>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <string>

namespace kelo {

// A track's cover: the image filling its frame (aspect kept, overflow
// cropped) in a rounded frame with the covers' shadow, or the generated tile
// when there is no image. A change between image and tile cross-fades.
class CoverView final : public QWidget {
    Q_OBJECT
public:
    CoverView(std::string seed, double side, QWidget* parent = nullptr);

    // A null image means none.
    void setImage(QImage image);
    const QImage& image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    void setSeed(std::string seed);
    const std::string& seed() const { return seed_; }
    // The square's side without a layout (and the tile's, always).
    void setSide(double side);
    double side() const { return side_; }
    // The frame of an image (a wide cover); nothing for a square of `side`.
    void setCoverLayout(std::optional<CoverLayoutSize> layout);
    const std::optional<CoverLayoutSize>& coverLayout() const { return layout_; }

    // The frame: the layout's size for an image with a layout, else side × side
    // (the tile is always square). Non-finite or negative lengths count as 0.
    static QSizeF frameSize(bool hasImage, double side, const std::optional<CoverLayoutSize>& layout);
    // `image` filling `pixels`: its middle part with their aspect, smoothly scaled.
    static QImage aspectFilled(const QImage& image, QSize pixels);
    // 0 (tile) … 1 (image), as drawn now.
    double imageProgress() const { return imageShown_.value(); }

    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateFrame();
    const QPixmap& scaledImage(const QImage& image, QSizeF frame, qreal ratio);

    QImage image_;
    QImage fadingImage_;  // the image leaving while the tile fades in
    std::string seed_;
    double side_ = 0;
    double hue_ = 0;
    std::optional<CoverLayoutSize> layout_;
    KeloAnimatedValue imageShown_{0};
    QPixmap scaled_;
    qint64 scaledKey_ = 0;
    QSize scaledPixels_;
};

}  // namespace kelo
