#include "Kelo/kit/NotchShapes.hpp"

#include "core/island/NotchGeometry.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace kelo {
namespace {

TEST(NotchShapeTest, OutlineFollowsTheKeyPoints) {
    const QPainterPath path = NotchShape{6, 14}.path(QRectF(10, 20, 200, 32));
    EXPECT_EQ(path.boundingRect(), QRectF(10, 20, 200, 32));
    // The body is inside, the area under each ear and beside each bottom corner is not.
    EXPECT_TRUE(path.contains(QPointF(110, 36)));
    EXPECT_TRUE(path.contains(QPointF(14, 20.5)));  // the ear meets the top edge tangentially
    EXPECT_FALSE(path.contains(QPointF(12, 20.5)));
    EXPECT_FALSE(path.contains(QPointF(11, 25)));  // left of the left ear
    EXPECT_FALSE(path.contains(QPointF(209, 25)));  // right of the right ear
    EXPECT_FALSE(path.contains(QPointF(17, 51)));  // beside the bottom-left corner
    EXPECT_FALSE(path.contains(QPointF(203, 51)));  // beside the bottom-right corner
    EXPECT_TRUE(path.contains(QPointF(17, 40)));  // the straight side at x = t
    // move, 4 curves, 4 lines; each quadratic curve is stored as a cubic (three elements).
    EXPECT_EQ(path.elementCount(), 1 + 4 * 3 + 3 + 1);
}

TEST(NotchShapeTest, DegenerateRectanglesStayFinite) {
    const QPainterPath negative = NotchShape{6, 14}.path(QRectF(10, 10, -50, -10));
    EXPECT_TRUE(negative.boundingRect().isEmpty());
    const QPainterPath zero = NotchShape{19, 24}.path(QRectF(0, 0, 0, 0));
    EXPECT_EQ(zero.boundingRect(), QRectF(0, 0, 0, 0));
}

TEST(ProgressNotchShapeTest, RadiiFollowTheHeight) {
    const ProgressNotchShape shape{ShellStyle::notch, 32, 320};
    const QRectF collapsed(0, 0, 204, 32);
    EXPECT_EQ(shape.path(collapsed), NotchShape(6, 14).path(collapsed));
    const QRectF expanded(0, 0, 558, 320);
    EXPECT_EQ(shape.path(expanded), NotchShape(19, 24).path(expanded));
    const QRectF halfway(0, 0, 400, 176);
    EXPECT_EQ(shape.path(halfway), NotchShape(12.5, 19).path(halfway));
    // Shorter than collapsed and taller than expanded clamp to the ends.
    EXPECT_EQ(shape.path(QRectF(0, 0, 204, 20)), NotchShape(6, 14).path(QRectF(0, 0, 204, 20)));
    EXPECT_EQ(shape.path(QRectF(0, 0, 558, 400)), NotchShape(19, 24).path(QRectF(0, 0, 558, 400)));

    const ProgressNotchShape flat{ShellStyle::pill, 50, 50};
    EXPECT_EQ(flat.path(QRectF(0, 0, 200, 50)), NotchShape(10, 22).path(QRectF(0, 0, 200, 50)));
    EXPECT_EQ(flat.path(QRectF(0, 0, 200, 49)), NotchShape(4, 10).path(QRectF(0, 0, 200, 49)));
}

TEST(AdaptiveCapsuleShapeTest, CapsuleWhileSmallRoundedWhenOpen) {
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(0, 0, 90, 24), 12, 12);
    EXPECT_EQ(AdaptiveCapsuleShape{26}.path(QRectF(0, 0, 90, 24)), capsule);
    QPainterPath open;
    open.addRoundedRect(QRectF(0, 0, 520, 320), 26, 26);
    EXPECT_EQ(AdaptiveCapsuleShape{26}.path(QRectF(0, 0, 520, 320)), open);
}

// Paints each outline black on grey at twice its size, for a visual check.
QImage paint(const QPainterPath& path, const QSizeF& size) {
    constexpr int kScale = 2;
    constexpr int kMargin = 8;
    QImage image(static_cast<int>(size.width()) * kScale + 2 * kMargin,
                 static_cast<int>(size.height()) * kScale + 2 * kMargin, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(176, 176, 176));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(kMargin, kMargin);
    painter.scale(kScale, kScale);
    painter.fillPath(path, Qt::black);
    painter.end();
    return image;
}

TEST(NotchShapesPictureTest, PaintsTheOutlinesToPNG) {
    const QString dir = KELO_SHAPES_DIR;
    ASSERT_TRUE(QDir().mkpath(dir));
    struct Picture {
        const char* file;
        QPainterPath path;
        QSizeF size;
    };
    const QSizeF closedNotch(204, 32), openNotch(558, 320), halfway(400, 176), pill(90, 24), openPill(520, 320);
    const Picture pictures[] = {
        {"notch-closed.png", NotchShape{6, 14}.path(QRectF(QPointF(), closedNotch)), closedNotch},
        {"notch-open.png", NotchShape{19, 24}.path(QRectF(QPointF(), openNotch)), openNotch},
        {"notch-halfway.png", ProgressNotchShape{ShellStyle::notch, 32, 320}.path(QRectF(QPointF(), halfway)), halfway},
        {"pill-closed.png", AdaptiveCapsuleShape{26}.path(QRectF(QPointF(), pill)), pill},
        {"pill-open.png", AdaptiveCapsuleShape{26}.path(QRectF(QPointF(), openPill)), openPill},
    };
    for (const auto& picture : pictures) {
        const QImage image = paint(picture.path, picture.size);
        const QString file = dir + "/" + picture.file;
        ASSERT_TRUE(image.save(file, "PNG")) << file.toStdString();
        // The centre is filled; the top-left corner of the margin is not.
        EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(Qt::black)) << picture.file;
        EXPECT_EQ(image.pixelColor(1, 1), QColor(176, 176, 176)) << picture.file;
    }
    // The closed notch's ears: the top edge runs the full width, the body below is narrower.
    const QImage notch = paint(pictures[0].path, closedNotch);
    EXPECT_EQ(notch.pixelColor(8 + 6, 8), QColor(Qt::black));  // top edge near the left end
    EXPECT_EQ(notch.pixelColor(8 + 2, 8 + 40), QColor(176, 176, 176));  // below the left ear
}

}  // namespace
}  // namespace kelo
