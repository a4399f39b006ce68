#pragma once

#include <functional>
#include <QRectF>

class QPainter;

namespace kelo {

// Qt's raster engine hands a blend of about a hundred spans or more to its GUI
// thread pool and waits for the workers. For the panel's large translucent
// fills, repeated at every frame of a motion, waking those threads costs more
// CPU than the blending itself. `paint` is called once per band of
// `bandRows` device rows across `area`, clipped to it, so each blend stays below
// that size and runs on the painting thread. Bands meet at whole device rows,
// so the pixels are those of one paint. Under a transform that is not a move by
// whole device pixels, `paint` is called once, unclipped.
inline constexpr int bandRows = 16;  // an antialiased edge makes up to five spans a row

void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

}  // namespace kelo
