/*
 * Checks that paintInBands leaves the same pixels as one direct paint. Each case paints a
 * translucent path fill, or an image at an opacity, onto a busy backdrop twice. The first paint is
 * direct; the second goes through paintInBands under the same transform and clip. The test then
 * compares the two images channel level by channel level against the case's tolerance.
 */
#include "Kelo/kit/BandedPaint.hpp"

#include "Kelo/kit/testing/ImageDifference.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kelo {
namespace {

// A busy, partly see-through backdrop: a blend over it shows every error.
QImage backdrop() {
    // Every channel changes from pixel to pixel and alpha stays between 128 and 255, so a blend
    // done twice or skipped at a band seam changes the result.
    QImage image(200, 150, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256, 128 + (x * y) % 128));
        }
    }
    return image;
}

QImage picture() {
    // Fractional corners and a gradient give the picture partly covered edge pixels, whose alpha
    // is where a different blend path would show.
    QImage image(150, 111, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 150, 111);
    gradient.setColorAt(0, QColor(255, 40, 0, 200));
    gradient.setColorAt(1, QColor(0, 90, 255, 90));
    p.fillPath([] {
        QPainterPath path;
        path.addRoundedRect(QRectF(3.5, 2.25, 140, 100), 20, 20);
        return path;
    }(), gradient);
    return image;
}

TEST(BandedPaintTest, BandsLeaveThePixelsOfOnePaint) {
    QPainterPath panel;
    // The fractional left edge and height make antialiased edges that cross band boundaries.
    panel.addRoundedRect(QRectF(4.3, 0, 181.4, 133.6), 24, 24);
    const QImage art = picture();
    using Paint = std::function<void(QPainter&)>;
    struct Case {
        const char* what;
        Paint setUp;  // transform and clip
        QRectF area;
        Paint paint;
        int tolerance;  // levels
    };
    const Paint fill = [&](QPainter& p) { p.fillPath(panel, QColor(30, 30, 30, 200)); };
    const Paint image = [&](QPainter& p) {
        p.setOpacity(0.55);
        p.drawImage(QPointF(11, 9), art);
    };
    // Two rectangles of different heights make a clip region that is not a rectangle, so each
    // band's clip rectangle must intersect a region.
    const QRegion twoRects = QRegion(0, 0, 90, 150) + QRegion(90, 13, 110, 120);
    // The whole-pixel cases exercise the banded path. The half-pixel and scaled cases must take
    // the single-call fallback, so with a tolerance of 0 they check that the fallback matches
    // exactly.
    const Case cases[] = {
        {"a see-through fill", [](QPainter&) {}, panel.boundingRect(), fill, 0},
        {"the fill moved by whole pixels", [](QPainter& p) { p.translate(5, 7); }, panel.boundingRect(), fill, 0},
        {"the fill under a clip of two rectangles", [&](QPainter& p) { p.setClipRegion(twoRects); },
         panel.boundingRect(), fill, 0},
        {"the fill moved by part of a pixel", [](QPainter& p) { p.translate(0.5, 0.25); }, panel.boundingRect(),
         fill, 0},
        {"the fill scaled", [](QPainter& p) { p.scale(1.07, 1.07); }, panel.boundingRect(), fill, 0},
        // A band's clip of one rectangle takes Qt's image blend instead of its spans: a level at most.
        {"a picture at an opacity", [](QPainter&) {}, QRectF(11, 9, art.width(), art.height()), image, 1},
        {"the picture under a clip of two rectangles", [&](QPainter& p) { p.setClipRegion(twoRects); },
         QRectF(11, 9, art.width(), art.height()), image, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QImage once = backdrop();
        QImage banded = backdrop();
        {
            QPainter p(&once);
            p.setRenderHint(QPainter::Antialiasing);
            c.setUp(p);
            c.paint(p);
        }
        int calls = 0;
        {
            QPainter p(&banded);
            p.setRenderHint(QPainter::Antialiasing);
            c.setUp(p);
            // Save and restore around each band stop a paint's own state, such as the image case's
            // opacity, from carrying into the next band.
            paintInBands(p, c.area, [&] {
                ++calls;
                p.save();
                c.paint(p);
                p.restore();
            });
        }
        // Even the fallback must call `paint` once; the count also appears in the failure message.
        EXPECT_GE(calls, 1);
        const testing::ImageDifference d = testing::imageDifference(banded, once);
        EXPECT_LE(d.largest, c.tolerance) << "at " << d.where.x() << "," << d.where.y() << " after " << calls
                                          << " bands";
    }
}

}  // namespace
}  // namespace kelo
