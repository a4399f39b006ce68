#pragma once

#include "Kelo/platform/ColorPicking.hpp"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <vector>

class QScreen;

namespace kelo {

// One screen's part of the loupe: a frameless window over the whole screen
// showing a still of it, with a crosshair cursor and a magnifier of the
// pixels around the pointer.
class ScreenLoupeOverlay final : public QWidget {
public:
    ScreenLoupeOverlay(QScreen* screen, QImage still, std::function<void(std::optional<QColor>)> finish);
    // The still's pixel under a point of this window (nothing outside it).
    std::optional<QColor> pixelAt(QPointF local) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QImage still_;
    std::function<void(std::optional<QColor>)> finish_;
    std::optional<QPoint> pointer_;
};

// Kelo's own colour picker where no desktop portal offers one: every screen
// is frozen under an overlay; a click takes the pixel, Esc or a right click
// cancels, and so does a screen that cannot be read.
class ScreenLoupe final : public ColorPicking {
public:
    ~ScreenLoupe() override;
    void pick(Done done) override;
    bool isShown() const { return !overlays_.empty(); }
    const std::vector<QPointer<ScreenLoupeOverlay>>& overlays() const { return overlays_; }

private:
    void finish(std::optional<QColor> color);

    Done done_;
    std::vector<QPointer<ScreenLoupeOverlay>> overlays_;
};

}  // namespace kelo
