#pragma once

#include <optional>
#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QPixmap>
#include <QPointer>
#include <QRegion>

class QWidget;

namespace kelo {

// The opacity of a layer while it fades in or out. Qt's own opacity effect
// renders a widget and all it holds into a fresh pixmap at every paint, so a
// fading panel paints its whole content about sixty times a second. This one
// keeps the rendered pixmap and draws it again at the new opacity; it renders
// anew when the layer's size changes and at most `refreshInterval` after the
// last render, so what the content does meanwhile (a cover arriving, a bar
// moving) shows within that time. A clip keeps the drawing inside what the
// layer lies on while that moves (an outline opening or closing). At opacity
// 0 the layer's updates are off, so nothing it holds repaints. Motion only:
// at full opacity and without a clip the effect is removed and the layer
// paints itself again.
class MotionOpacityEffect final : public QGraphicsEffect {
    Q_OBJECT
public:
    static constexpr int refreshInterval = 50;  // ms

    // The effect of `layer`, which owns it.
    explicit MotionOpacityEffect(QWidget* layer);

    double opacity() const { return opacity_; }
    void setOpacity(double opacity);
    // In the layer's coordinates; nothing: the whole layer.
    void setClip(const std::optional<QRegion>& clip);
    // How many times the layer was rendered; for tests.
    int renders() const { return renders_; }

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    QPointer<QWidget> layer_;
    double opacity_ = 1;
    std::optional<QRegion> clip_;
    // Rendered again into the same pixels: a fresh picture of the open panel's
    // size is a fresh mapping of memory, every page of it faulted in by its fill.
    QPixmap rendered_;
    QRect renderedBounds_;
    QPoint offset_;
    QElapsedTimer age_;
    int renders_ = 0;
};

// Fades `widget` to `opacity` (0…1) with a MotionOpacityEffect; at 1 the
// effect goes, unless the layer is `fadingOut`: then its first frame already
// draws the picture the next frames reuse, instead of painting the layer
// itself and rendering it again a frame later. A step finer than one 8-bit
// level is ignored. A `clip` (the widget's coordinates) shows only that part
// of it and keeps the effect at 1 too.
void setMotionOpacity(QWidget* widget, double opacity, bool fadingOut = false,
                      const std::optional<QRegion>& clip = std::nullopt);

}  // namespace kelo
