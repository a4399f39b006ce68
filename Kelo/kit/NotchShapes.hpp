#pragma once

#include "core/shell/ShellStyle.hpp"

#include <QPainterPath>
#include <QRectF>

namespace kelo {

// The outline that grows out of the camera housing, in view space (y down):
// concave ears at the top corners, straight sides, rounded bottom corners.
struct NotchShape {
    double topRadius = 0;
    double bottomRadius = 0;
    QPainterPath path(const QRectF& rect) const;
};

// The notch outline whose radii follow the rectangle's height while the panel
// opens and closes: the closed radii at the collapsed height, the open ones at
// the expanded height.
struct ProgressNotchShape {
    ShellStyle style = ShellStyle::notch;
    double collapsedHeight = 0;
    double expandedHeight = 0;
    QPainterPath path(const QRectF& rect) const;
};

// The pill-style island: a capsule while small, corners of `expandedRadius` once open.
// The corners are circular arcs; the original platform's continuous corners have no
// counterpart in Qt's painter.
struct AdaptiveCapsuleShape {
    double expandedRadius = 0;
    QPainterPath path(const QRectF& rect) const;
};

}  // namespace kelo
