#pragma once

#include <QGraphicsEffect>
#include <QImage>

namespace kelo {

// How the player's pictures are drawn over their surroundings: a soft shadow
// of their rounded frame (which may fall outside the widget, on its parent),
// a scale about the centre, a brightness lift and an opacity. Covers carry
// one for their shadow, the cover button for its hover look, a lyric line for
// its entrance and exit. At rest (no shadow, scale 1, no lift, opaque) it
// draws the widget untouched.
class PictureEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit PictureEffect(QObject* parent = nullptr);

    // The shadow of a rounded rectangle the size of the widget.
    void setShadow(bool on, double cornerRadius = 0);
    bool hasShadow() const { return shadow_; }
    double cornerRadius() const { return cornerRadius_; }
    // About the widget's centre; non-finite or non-positive values count as 1.
    void setScale(double scale);
    double scale() const { return scale_; }
    // Added to each colour channel of every painted pixel (0…1).
    void setBrightness(double amount);
    double brightness() const { return brightness_; }
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

    bool isAtRest() const;

    // The shadow picture of a `size` frame at a device pixel ratio; its origin
    // lies `shadowMargin()` left of and above the frame's. Exposed for tests.
    static QImage shadowImage(QSizeF size, double cornerRadius, qreal devicePixelRatio);
    static double shadowMargin();

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    bool shadow_ = false;
    double cornerRadius_ = 0;
    double scale_ = 1;
    double brightness_ = 0;
    double opacity_ = 1;
};

}  // namespace kelo
