/*
 * Provides the base for the small Home shortcut tiles, built on `KeloHoverButton`. The press scale
 * and curve come from the Home tile constants through the base class's overrides. Each paint
 * applies the subclass's opacity and the current press scale, draws the tile background with no
 * backdrop, dashed when requested, and then lets the subclass draw its label over the whole
 * rectangle. Clicks count only inside the rounded shape.
 */
#include "Kelo/home/HomeMiniTileStyle.hpp"

#include "core/home/HomeShortcutLayout.hpp"
#include "core/home/HomeTilePresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"

#include <QPainter>
#include <QPainterPath>

namespace kelo {

HomeMiniTileStyle::HomeMiniTileStyle(bool dashed, QWidget* parent) : KeloHoverButton(parent), dashed_(dashed) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool HomeMiniTileStyle::isHighlighted() const {
    // The pressed state is included even when a subclass hides hover.
    return showsHover() || isDown();
}

QSize HomeMiniTileStyle::sizeHint() const {
    return {48, static_cast<int>(HomeShortcutLayout::minimumCellHeight)};
}

QSize HomeMiniTileStyle::minimumSizeHint() const {
    return {32, 28};
}

double HomeMiniTileStyle::pressedScale() const {
    return KeloHomeBento::tilePressedScale;
}

MotionCurve HomeMiniTileStyle::pressCurve() const {
    // The curve is always requested with Reduce Motion off.
    return HomeTilePresentation::pressAnimation(false);
}

// A press in the cut-off corners of the rounded rectangle does not press the button.
bool HomeMiniTileStyle::hitButton(const QPoint& pos) const {
    QPainterPath shape;
    const double r = KeloHomeBento::shortcutMiniCornerRadius;
    shape.addRoundedRect(QRectF(rect()), r, r);
    return shape.contains(QPointF(pos));
}

void HomeMiniTileStyle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(controlOpacity());
    // Applied before any drawing, so the background and the label shrink together.
    applyPressScale(painter);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    KeloSurfacePainter::paintTileBackground(painter, bounds, showsHover(), isDown(), {},
                                            KeloHomeBento::shortcutMiniCornerRadius, dashed_,
                                            KeloEnvironment::rendering(this));
    paintLabel(painter, QRectF(rect()));
}

}  // namespace kelo
