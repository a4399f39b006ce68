#include "Kelo/kit/KeloSurfaces.hpp"

#include "core/shell/SurfaceStyleResolver.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloGlassSupport.hpp"
#include "Kelo/kit/NotchShapes.hpp"
#include "Kelo/kit/testing/ImageDifference.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

namespace kelo {
namespace {

QPainterPath rectPath(const QRectF& r) {
    QPainterPath path;
    path.addRect(r);
    return path;
}

QImage renderedImage(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.convertToFormat(QImage::Format_ARGB32);
}

TEST(KeloSurfaceTest, RenderingFollowsThePreferencesAndNeverPicksGlass) {
    KeloSurface surface(rectPath);
    // Closed on solid black: solid, opaque whatever the slider says.
    surface.setUserOpacity(0.3);
    EXPECT_EQ(surface.rendering(), SurfaceRendering::solid);
    EXPECT_EQ(surface.blackOpacity(), 1);
    EXPECT_EQ(KeloEnvironment::rendering(&surface), SurfaceRendering::solid);

    // Closed matching an automatic panel, and open: material (glass does not exist here).
    surface.setClosedPreference(ClosedSurfacePreference::matchPanel);
    EXPECT_EQ(surface.rendering(), SurfaceRendering::material);
    surface.setExpanded(true);
    EXPECT_EQ(surface.rendering(), SurfaceRendering::material);
    EXPECT_EQ(surface.blackOpacity(), 0.3);
    // Everything inside reads the rendering.
    QWidget* child = new QWidget(&surface);
    EXPECT_EQ(KeloEnvironment::rendering(child), SurfaceRendering::material);

    surface.setPreference(SurfaceStylePreference::solid);
    EXPECT_EQ(KeloEnvironment::rendering(child), SurfaceRendering::solid);
    surface.setPreference(SurfaceStylePreference::material);
    surface.setUserOpacity(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(surface.blackOpacity(), 1);

    // Reduce Transparency from above: solid and opaque.
    QWidget root;
    surface.setParent(&root);
    surface.setUserOpacity(0.5);
    KeloEnvironment::setReduceTransparency(&root, true);
    EXPECT_EQ(surface.rendering(), SurfaceRendering::solid);
    EXPECT_EQ(surface.blackOpacity(), 1);
    EXPECT_EQ(KeloEnvironment::rendering(child), SurfaceRendering::solid);
    surface.setParent(nullptr);

    // A widget outside every surface draws its solid look.
    QWidget outside;
    EXPECT_EQ(KeloEnvironment::rendering(&outside), SurfaceRendering::solid);

    KeloSettingsWindowSurface settings;
    EXPECT_EQ(settings.rendering(), SurfaceRendering::material);
}

TEST(KeloSurfaceTest, OpenSolidSurfaceShowsTheUserOpacityAndTheTopBand) {
    KeloSurface surface(rectPath);
    surface.resize(100, 100);
    surface.setPreference(SurfaceStylePreference::solid);
    surface.setExpanded(true);
    surface.setUserOpacity(0.5);
    surface.setTopBand(40);
    QImage image = renderedImage(surface);
    EXPECT_NEAR(image.pixelColor(50, 90).alphaF(), 0.5, 0.01);
    EXPECT_GT(image.pixelColor(50, 1).alphaF(), 0.97);  // black at the top edge
    EXPECT_NEAR(image.pixelColor(50, 90).alphaF(), image.pixelColor(50, 60).alphaF(), 0.01);

    // A closed surface ignores the band and the slider.
    surface.setExpanded(false);
    image = renderedImage(surface);
    EXPECT_EQ(image.pixelColor(50, 90), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(50, 1), QColor(Qt::black));
}

// A surface that notes the area of each paint it receives.
class RecordingSurface final : public KeloSurface {
public:
    using KeloSurface::KeloSurface;
    QRegion painted;
    int paints = 0;
    double progressAtLastPaint = -1;

protected:
    void paintEvent(QPaintEvent* event) override {
        painted += event->region();
        ++paints;
        progressAtLastPaint = crossfadeProgress();
        KeloSurface::paintEvent(event);
    }
};

// A cross-fade far slower than one 8-bit level a frame paints when its colour
// has moved a level, not at every tick of the frame clock; a quick one still
// paints its last step.
TEST(KeloSurfaceTest, ACrossfadePaintsTheStepsThatShow) {
    RecordingSurface surface(rectPath);
    surface.resize(40, 30);
    surface.show();
    ASSERT_TRUE(testing::processEventsUntil([&] { return surface.paints > 0; }));
    testing::processEventsFor(100);

    // Closed black to the open material over 200 s: about a level every few seconds.
    surface.paints = 0;
    surface.setTransition(MotionCurve::linear(200));
    surface.setExpanded(true);
    testing::processEventsFor(700);
    EXPECT_GT(surface.crossfadeProgress(), 0);
    EXPECT_LE(surface.paints, 2);  // the change of rendering itself, and at most one level

    surface.setTransition(MotionCurve::linear(0.3));
    surface.setExpanded(false);
    ASSERT_TRUE(testing::processEventsUntil([&] { return surface.crossfadeProgress() >= 1; }));
    testing::processEventsFor(100);
    EXPECT_EQ(surface.progressAtLastPaint, 1);
}

// An outline moving inside a still surface repaints the rim between the two
// outlines: every pixel that differs lies in it, and the inside of both does not.
TEST(KeloSurfaceTest, AMovingOutlineRepaintsEveryChangedPixelAndNotTheInside) {
    struct Case {
        const char* what;
        KeloSurfacePainter::ShapeFunction shape;
        QRect before;
        QRect after;
    };
    const auto notch = [](const QRectF& r) { return ProgressNotchShape{ShellStyle::notch, 32, 340}.path(r); };
    const auto pill = [](const QRectF& r) { return AdaptiveCapsuleShape{26}.path(r); };
    const Case cases[] = {
        {"a notch near the end of its opening", notch, QRect(14, 0, 532, 333), QRect(10, 0, 540, 340)},
        {"a notch early in its closing", notch, QRect(10, 0, 540, 340), QRect(30, 0, 500, 300)},
        {"a pill growing by a pixel", pill, QRect(11, 0, 538, 339), QRect(10, 0, 540, 340)},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(560, 360);
        auto& surface = *new RecordingSurface(c.shape, &window);
        surface.setPreference(SurfaceStylePreference::material);
        surface.setExpanded(true);
        surface.setUserOpacity(0.6);
        surface.setTopBand(40);
        surface.resize(560, 360);
        surface.setShapeRect(c.before);
        window.show();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !surface.painted.isEmpty(); })) << c.what;
        const QImage before = renderedImage(surface);

        surface.painted = QRegion();
        surface.setShapeRect(c.after);
        ASSERT_TRUE(testing::processEventsUntil([&] { return !surface.painted.isEmpty(); })) << c.what;
        const QRegion repainted = surface.painted;  // rendering below paints it all again
        const QImage after = renderedImage(surface);

        int changed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y)) continue;
                ++changed;
                ASSERT_TRUE(repainted.contains(QPoint(x, y))) << c.what << ": " << x << "," << y;
            }
        }
        EXPECT_GT(changed, 0) << c.what;
        EXPECT_FALSE(repainted.contains(c.after.center())) << c.what;
        EXPECT_EQ(surface.shapeRect(), c.after);
    }
}

// A repaint of a small area (the equaliser's frames) draws the pixels a whole
// repaint draws: tile by tile over the surface, inside the outline, on its
// antialiased rim, in the top band and outside.
TEST(KeloSurfaceTest, APartialRepaintDrawsWhatAWholeOneDraws) {
    struct Case {
        const char* what;
        bool expanded;
        SurfaceStylePreference preference;
        double opacity;
    };
    const Case cases[] = {
        {"the closed island", false, SurfaceStylePreference::solid, 1},
        {"an open solid panel the user made see-through", true, SurfaceStylePreference::solid, 0.6},
        {"an open material panel", true, SurfaceStylePreference::material, 0.8},
    };
    constexpr int kTile = 6;
    for (const auto& c : cases) {
        KeloSurface surface([](const QRectF& r) { return ProgressNotchShape{ShellStyle::notch, 32, 340}.path(r); });
        surface.resize(240, 160);
        surface.setShapeRect(QRect(10, 0, 220, 150));
        surface.setPreference(c.preference);
        surface.setExpanded(c.expanded);
        surface.setUserOpacity(c.opacity);
        surface.setTopBand(40);
        const QImage whole = renderedImage(surface);
        QImage part(kTile, kTile, QImage::Format_ARGB32_Premultiplied);
        int mismatched = 0;
        for (int y = 0; y < surface.height(); y += kTile) {
            for (int x = 0; x < surface.width(); x += kTile) {
                const QRect tile(x, y, kTile, kTile);
                part.fill(Qt::transparent);
                surface.render(&part, QPoint(), QRegion(tile), QWidget::DrawChildren);
                if (part.convertToFormat(QImage::Format_ARGB32) == whole.copy(tile)) continue;
                if (++mismatched <= 3) ADD_FAILURE() << c.what << ": the tile at " << x << "," << y;
            }
        }
        EXPECT_EQ(mismatched, 0) << c.what;
    }
}

TEST(KeloSurfacePainterTest, MaterialCarriesItsScrim) {
    QImage open(10, 10, QImage::Format_ARGB32_Premultiplied);
    open.fill(Qt::transparent);
    {
        QPainter painter(&open);
        KeloSurfacePainter::paintBackground(painter, rectPath(QRectF(0, 0, 10, 10)), QRectF(0, 0, 10, 10),
                                            SurfaceRendering::material, 1, 0, true);
    }
    const double material = KeloSurfacePainter::materialColor().alphaF();
    EXPECT_NEAR(open.pixelColor(5, 5).alphaF(), 1 - (1 - material) * (1 - 0.35), 0.01);

    QImage closed(10, 10, QImage::Format_ARGB32_Premultiplied);
    closed.fill(Qt::transparent);
    {
        QPainter painter(&closed);
        // Asked for glass, it draws the material with the glass scrim (0.45 closed).
        KeloSurfacePainter::paintBackground(painter, rectPath(QRectF(0, 0, 10, 10)), QRectF(0, 0, 10, 10),
                                            SurfaceRendering::liquidGlass, 1, 0, false);
    }
    EXPECT_NEAR(closed.pixelColor(5, 5).alphaF(), 1 - (1 - material) * (1 - 0.45), 0.01);
}

// The cross-fade fills once below the top band; over a busy backdrop it must
// leave what the layers painted one by one leave (the material, its scrim and
// the band of each rendering, the new one over the old).
TEST(KeloSurfacePainterTest, ACrossfadeLeavesWhatItsLayersPaintedOneByOneLeave) {
    const QRectF bounds(0, 0, 24, 40);
    const auto backdrop = [&] {
        QImage image(bounds.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixelColor(x, y, (x + y) % 3 ? QColor(250, 240, 20, 255) : QColor(30, 90, 200, 120));
            }
        }
        return image;
    };
    const auto layersOneByOne = [&](QPainter& p, SurfaceRendering rendering, double opacity, double blackOpacity,
                                    double band, bool expanded) {
        p.setOpacity(opacity);
        if (rendering == SurfaceRendering::solid) {
            p.fillRect(bounds, QColor::fromRgbF(0, 0, 0, static_cast<float>(blackOpacity)));
        } else {
            const double scrim = SurfaceStyleResolver::legibilityScrim(rendering, expanded);
            p.fillRect(bounds, KeloSurfacePainter::materialColor());
            p.fillRect(bounds, QColor::fromRgbF(0, 0, 0, static_cast<float>(scrim)));
        }
        if (band > 0 && !(rendering == SurfaceRendering::solid && blackOpacity >= 1)) {
            QLinearGradient gradient(bounds.topLeft(), QPointF(0, band));
            gradient.setColorAt(0, Qt::black);
            gradient.setColorAt(1, Qt::transparent);
            p.fillRect(QRectF(0, 0, bounds.width(), band), gradient);
        }
    };
    struct Case {
        const char* what;
        SurfaceRendering from, to;
        double progress, blackOpacity, band;
        bool expanded;
    };
    const Case cases[] = {
        {"closed black opening to material, a band", SurfaceRendering::solid, SurfaceRendering::material, 0.4, 1, 12.5,
         true},
        {"material back to see-through black", SurfaceRendering::material, SurfaceRendering::solid, 0.7, 0.6, 9, true},
        {"glass fallback to material, closed", SurfaceRendering::liquidGlass, SurfaceRendering::material, 0.25, 1, 0,
         false},
        {"no band, half way", SurfaceRendering::solid, SurfaceRendering::material, 0.5, 0.8, 0, true},
        {"the band taller than the surface", SurfaceRendering::solid, SurfaceRendering::material, 0.3, 1, 60, true},
        {"done", SurfaceRendering::solid, SurfaceRendering::material, 1, 1, 12.5, true},
    };
    for (const Case& c : cases) {
        QImage expected = backdrop();
        {
            QPainter p(&expected);
            if (c.progress < 1) layersOneByOne(p, c.from, 1 - c.progress, c.blackOpacity, c.band, c.expanded);
            layersOneByOne(p, c.to, std::min(c.progress, 1.0), c.blackOpacity, c.band, c.expanded);
        }
        const QPainterPath shape = rectPath(bounds);
        for (const QPainterPath* path : {&shape, static_cast<const QPainterPath*>(nullptr)}) {
            QImage image = backdrop();
            {
                QPainter p(&image);
                KeloSurfacePainter::paintCrossfadingBackground(p, path, bounds, c.from, c.to, c.progress,
                                                               c.blackOpacity, c.band, c.expanded);
            }
            const testing::ImageDifference d = testing::imageDifference(image, expected);
            EXPECT_LE(d.largest, 2) << c.what << (path ? " (path)" : " (inside)") << " at " << d.where.x() << ","
                                    << d.where.y();
        }
    }
}

TEST(KeloSurfacePainterTest, KeyFills) {
    using KeloSurfacePainter::keyFillOpacity;
    EXPECT_DOUBLE_EQ(keyFillOpacity(false, false, SurfaceRendering::solid, false), 0.10);
    EXPECT_DOUBLE_EQ(keyFillOpacity(true, false, SurfaceRendering::solid, false), 0.22);
    EXPECT_DOUBLE_EQ(keyFillOpacity(false, true, SurfaceRendering::solid, false), 0.20);
    EXPECT_DOUBLE_EQ(keyFillOpacity(true, true, SurfaceRendering::solid, false), 0.32);
    EXPECT_DOUBLE_EQ(keyFillOpacity(false, false, SurfaceRendering::material, false), 0.06);
    EXPECT_DOUBLE_EQ(keyFillOpacity(false, false, SurfaceRendering::material, true), 0.10);
}

TEST(KeloSurfacePainterTest, Tiles) {
    const auto paint = [](bool highlighted, bool dashed, SurfaceRendering rendering) {
        QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        KeloSurfacePainter::paintTileBackground(painter, QRectF(0, 0, 40, 40), highlighted, false, nullptr, 8, dashed,
                                                rendering);
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    // A plain idle tile in the solid look has no visible border: the edge is the fill.
    QImage plain = paint(false, false, SurfaceRendering::solid);
    EXPECT_NEAR(plain.pixelColor(20, 20).alphaF(), 0.09, 0.01);
    EXPECT_NEAR(plain.pixelColor(20, 0).alphaF(), 0.09, 0.01);
    EXPECT_GT(paint(false, false, SurfaceRendering::material).pixelColor(20, 0).alphaF(), 0.12);
    // A highlighted dashed tile: 0.06 inside, its dashes at 0.20 along the edge.
    QImage dashed = paint(true, true, SurfaceRendering::solid);
    EXPECT_NEAR(dashed.pixelColor(20, 20).alphaF(), 0.06, 0.01);
    int dashes = 0;
    for (int x = 10; x < 30; ++x) dashes += dashed.pixelColor(x, 0).alphaF() > 0.15 ? 1 : 0;
    EXPECT_GT(dashes, 5);
    EXPECT_LT(dashes, 15);
}

// Tiles are drawn from pictures kept between paints: each state, size and
// place within the pixel has its own, and a move by whole pixels moves it.
TEST(KeloSurfacePainterTest, ATileFromAKeptPictureIsTheTileAsked) {
    const auto paint = [](const QRectF& rect, bool highlighted) {
        QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        KeloSurfacePainter::paintTileBackground(painter, rect, highlighted, false, nullptr, 8, false,
                                                SurfaceRendering::solid);
        painter.end();
        return image.convertToFormat(QImage::Format_ARGB32);
    };
    const QRectF half(0.5, 0.5, 39, 39);
    EXPECT_NEAR(paint(half, false).pixelColor(20, 20).alphaF(), 0.09, 0.01);
    EXPECT_NEAR(paint(half, true).pixelColor(20, 20).alphaF(), 0.15, 0.01);
    EXPECT_NEAR(paint(half, false).pixelColor(20, 20).alphaF(), 0.09, 0.01);
    // The edge column is covered by what the rectangle leaves of it: whole, three quarters, half.
    EXPECT_NEAR(paint(QRectF(0, 0, 39, 39), false).pixelColor(0, 20).alphaF(), 0.09, 0.01);
    EXPECT_NEAR(paint(QRectF(0.25, 0.5, 39, 39), false).pixelColor(0, 20).alphaF(), 0.0675, 0.008);
    EXPECT_NEAR(paint(half, false).pixelColor(0, 20).alphaF(), 0.045, 0.008);
    const QImage here = paint(half, false);
    const QImage there = paint(half.translated(10, 10), false);
    EXPECT_EQ(there.copy(10, 10, 50, 50), here.copy(0, 0, 50, 50));
}

TEST(KeloGlassSupportTest, DiagnosticLineSaysThereIsNoGlass) {
    EXPECT_EQ(KeloGlassSupport::tabsDiagnosticLine("SDK Qt 6.4.2"),
              "Abas: fallback material (bolha própria, sem glass nativo e sem contorno). Build com glass nativo: não; "
              "macOS com glass: não (Linux, sem Liquid Glass); SDK Qt 6.4.2");
}

}  // namespace
}  // namespace kelo
