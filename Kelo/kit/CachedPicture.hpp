#pragma once

#include <functional>
#include <QRectF>
#include <QString>

class QPainter;

namespace kelo {

// Draws what `paint` puts around `rect` from a picture in Qt's pixmap cache,
// filed under `key` and the rectangle's size and place within its pixel. A
// panel's motion draws the same tiles and symbols at every frame; a picture
// moved by whole device pixels is the same pixels as painting the paths again.
// Any other transform (a pressed tile's scale) paints the paths.
void drawCached(QPainter& painter, const QRectF& rect, const QString& key, const std::function<void(QPainter&)>& paint);

}  // namespace kelo
