#pragma once

#include "Kelo/kit/KeloAnimation.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"

#include <functional>
#include <QPointF>
#include <QWidget>
#include <string>

class QVBoxLayout;

namespace kelo {

class PictureEffect;

// A large Home tile: its content (the children added to `content()`, padded
// 12) over the Home tile background of radius 18, with an optional backdrop
// drawn inside the shape. A press anywhere the content does not take itself
// (the tile's buttons keep their own clicks) highlights the tile and shrinks
// it to 0.98 about its centre (ease-out 0.12 s; neither under Reduce Motion);
// the release runs `action` only when the pointer moved less than 8 points.
// The title names the tile for assistive technology; it is not drawn.
class HomeBentoTile final : public QWidget {
    Q_OBJECT
public:
    using Backdrop = KeloSurfacePainter::BackdropPainter;

    HomeBentoTile(std::string title, std::function<void()> action, QWidget* parent = nullptr);

    QVBoxLayout* content() const { return content_; }
    const std::string& title() const { return title_; }
    void setBackdrop(Backdrop backdrop);
    bool hasBackdrop() const { return static_cast<bool>(backdrop_); }

    bool isHovering() const { return hovering_; }
    bool isPressed() const { return pressed_; }
    // The scale drawn now (1 at rest).
    double pressScale() const { return scale_.value(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setPressed(bool pressed);

    std::string title_;
    std::function<void()> action_;
    Backdrop backdrop_;
    QVBoxLayout* content_ = nullptr;
    PictureEffect* effect_ = nullptr;
    bool hovering_ = false;
    bool pressed_ = false;
    QPointF pressAt_;
    KeloAnimatedValue scale_{1};
};

}  // namespace kelo
