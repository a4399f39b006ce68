/*
 * Draws what a callback paints from a picture kept in QPixmapCache, but only on the GUI thread
 * under a whole-pixel translation; in every other case it calls the callback directly. On a cache
 * miss, the callback paints into a transparent image covering the rectangle plus a pixel of
 * margin, shifted so that margin's top-left is the image origin. The picture is then drawn back
 * through paintInBands.
 */
#include "Kelo/kit/CachedPicture.hpp"

#include "Kelo/kit/BandedPaint.hpp"

#include <cmath>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QThread>
#include <QTransform>

namespace kelo {

void drawCached(QPainter& painter, const QRectF& rect, const QString& key,
                const std::function<void(QPainter&)>& paint) {
    const QTransform device = painter.deviceTransform();
    const auto whole = [](qreal v) { return v == std::floor(v); };
    // Qt's pixmap cache serves the GUI thread only.
    const bool guiThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!guiThread || device.type() > QTransform::TxTranslate || !whole(device.dx()) || !whole(device.dy())) {
        paint(painter);
        return;
    }
    // A pixel more on each side for the antialiased edge.
    const QRect area = rect.adjusted(-1, -1, 1, 1).toAlignedRect();
    const QPointF phase = rect.topLeft() - area.topLeft();
    // The key holds the phase as well as the sizes, so the same shape at different sub-pixel
    // offsets gets its own picture; drawing a picture at another offset would move its antialiased
    // edges.
    const QString fullKey = QStringLiteral("kelo-picture|%1|%2x%3|%4,%5|%6x%7")
                                .arg(key)
                                .arg(area.width())
                                .arg(area.height())
                                .arg(phase.x())
                                .arg(phase.y())
                                .arg(rect.width())
                                .arg(rect.height());
    QPixmap picture;
    if (!QPixmapCache::find(fullKey, &picture)) {
        QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(-area.topLeft());
        paint(p);
        p.end();
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(fullKey, picture);
    }
    paintInBands(painter, area, [&] { painter.drawPixmap(area.topLeft(), picture); });
}

}  // namespace kelo
