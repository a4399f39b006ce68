/*
 * Splits one `paint` call into horizontal strips `bandRows` device rows tall, each clipped to its
 * strip, so every blend stays small enough to run on the painting thread. It falls back to a
 * single unclipped call when the area fits in one band, or when the device transform is not a
 * whole-pixel translation.
 */
#include "Kelo/kit/BandedPaint.hpp"

#include <cmath>
#include <QPainter>
#include <QTransform>

namespace kelo {

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint) {
    const QTransform device = painter.deviceTransform();
    // Only a translation by whole numbers puts the band edges on whole device rows; a fraction or
    // a scale would split rows between two clips.
    const bool wholeMove = device.type() <= QTransform::TxTranslate && device.dx() == std::round(device.dx()) &&
                           device.dy() == std::round(device.dy());
    const QRect rows = area.toAlignedRect();
    if (!wholeMove || rows.height() <= bandRows) {
        paint();
        return;
    }
    for (int top = rows.top(); top <= rows.bottom(); top += bandRows) {
        painter.save();
        // The last band takes only the rows left: for rows 0 to 39, bands start at 0, 16 and 32,
        // and the last is 40 - 32 = 8 rows tall. IntersectClip keeps any clip the caller set.
        painter.setClipRect(QRect(rows.left(), top, rows.width(), std::min(bandRows, rows.bottom() + 1 - top)),
                            Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

}  // namespace kelo
