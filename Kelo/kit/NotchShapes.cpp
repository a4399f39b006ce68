/*
 * Builds the panel outlines as painter paths: a notch traced through NotchGeometry's key points, a
 * notch whose radii PanelMotionTiming blends from the rectangle's height, and a rounded rectangle
 * whose corner radius PanelMotionTiming derives from its size.
 */
#include "Kelo/kit/NotchShapes.hpp"

#include "core/island/NotchGeometry.hpp"
#include "core/shell/PanelMotionTiming.hpp"

namespace kelo {

QPainterPath NotchShape::path(const QRectF& rect) const {
    // The key points come from the raw width and height at the origin; origin then shifts them to
    // the normalized top-left of the rectangle.
    const NotchKeyPoints p = NotchGeometry::keyPoints({rect.width(), rect.height()}, topRadius, bottomRadius);
    const QPointF origin = rect.normalized().topLeft();
    const auto at = [&](Point point) { return origin + QPointF(point.x, point.y); };

    QPainterPath path;
    // Traces the left ear, the left side, both bottom corners, the right side and the right ear;
    // closeSubpath draws the top edge back to the start.
    path.moveTo(at(p.start));
    path.quadTo(at(p.leftEarControl), at(p.leftEarEnd));
    path.lineTo(at(p.leftBodyBottom));
    path.quadTo(at(p.bottomLeftControl), at(p.bottomLeftEnd));
    path.lineTo(at(p.bottomRightStart));
    path.quadTo(at(p.bottomRightControl), at(p.rightBodyBottom));
    path.lineTo(at(p.rightBodyTop));
    path.quadTo(at(p.rightEarControl), at(p.rightEarEnd));
    path.closeSubpath();
    return path;
}

QPainterPath ProgressNotchShape::path(const QRectF& rect) const {
    // The height's place between the two heights sets how far the style's radii are blended, and
    // NotchShape then draws the outline with them.
    const double progress = PanelMotionTiming::sizeProgress(rect.height(), collapsedHeight, expandedHeight);
    const NotchRadii radii = PanelMotionTiming::blendedRadii(style, progress);
    return NotchShape{radii.top, radii.bottom}.path(rect);
}

QPainterPath AdaptiveCapsuleShape::path(const QRectF& rect) const {
    const QRectF r = rect.normalized();
    const double radius = PanelMotionTiming::cornerRadius(r.height(), r.width(), expandedRadius);
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

}  // namespace kelo
