#pragma once

#include "Kelo/kit/KeloButtons.hpp"

namespace kelo {

// A small tile of the Home shortcut area: the label fills the space the
// button is given, centred, over the Home tile background (corner radius 14,
// dashed for the add tile), highlighted while hovered or pressed. Pressed it
// shrinks to 0.98 about its centre, ease-out 0.12 s; with Reduce Motion it
// neither shrinks nor animates. The rounded rectangle takes the clicks.
// Subclasses draw the label.
class HomeMiniTileStyle : public KeloHoverButton {
    Q_OBJECT
public:
    explicit HomeMiniTileStyle(bool dashed, QWidget* parent = nullptr);

    bool isDashed() const { return dashed_; }
    // The background's highlight: hovering (as the subclass allows) or pressed.
    bool isHighlighted() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    double pressedScale() const override;
    MotionCurve pressCurve() const override;

    // Whether hovering shows on the background.
    virtual bool showsHover() const { return isHovering(); }
    // The opacity of the whole control.
    virtual double controlOpacity() const { return 1; }
    virtual void paintLabel(QPainter& painter, const QRectF& rect) = 0;

private:
    bool dashed_;
};

}  // namespace kelo
