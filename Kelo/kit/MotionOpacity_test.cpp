/*
 * Checks MotionOpacityEffect through setMotionOpacity on a small scene: a single-coloured child
 * layer inside a parent that is rendered to images, so pixel colours and paint counts can be
 * compared. The tests cover several behaviours. The kept pixmap is reused across moves and opacity
 * steps. A new size or the refresh interval forces a render. Full opacity without a clip removes
 * the effect. A layer about to fade out starts drawing through the effect at once. A clip limits
 * what shows. A layer at opacity 0 causes no window repaints until it shows again.
 */
#include "Kelo/kit/MotionOpacity.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QThread>
#include <QWidget>

namespace kelo {
namespace {

// A layer that counts its paints, filled with one colour.
class Layer final : public QWidget {
public:
    using QWidget::QWidget;
    // Counts paintEvent calls; an unchanged count across frames proves the effect drew its kept
    // pixmap instead of painting the layer.
    int paints = 0;
    // A new colour shows through the effect only once it renders the layer anew, not at the next
    // draw of the kept pixmap.
    QColor colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        QPainter(this).fillRect(rect(), colour);
    }
};

// A 40×20 layer at (10, 10) inside a 100×60 parent; the parent owns the layer, so both go with the
// scene.
struct Scene {
    QWidget parent;
    Layer* layer = new Layer(&parent);
    Scene() {
        parent.resize(100, 60);
        layer->setGeometry(10, 10, 40, 20);
    }
    // Draws the parent and its children over white, so red at opacity a leaves green and blue at
    // 255×(1−a): about 128 at 0.5.
    QImage render() {
        QImage image(parent.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        parent.render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    }
    // Null whenever setMotionOpacity has taken the effect away.
    MotionOpacityEffect* effect() { return qobject_cast<MotionOpacityEffect*>(layer->graphicsEffect()); }
};

TEST(MotionOpacityEffectTest, AMovingFadingLayerIsPaintedOnceAndBlendedWhereItNowIs) {
    Scene scene;
    setMotionOpacity(scene.layer, 0.5);
    ASSERT_NE(scene.effect(), nullptr);
    // This first render fills the kept pixmap, so the paint count taken after it is the baseline.
    scene.render();
    const int paints = scene.layer->paints;
    ASSERT_GE(paints, 1);
    // Frames of a fade: the layer moves down and its opacity rises.
    QImage last;
    // Frame 4 ends at y = 14 and opacity 0.9; each step of 0.1 is far above one 8-bit level, so
    // none is ignored.
    for (int frame = 1; frame <= 4; ++frame) {
        scene.layer->move(10, 10 + frame);
        setMotionOpacity(scene.layer, 0.5 + frame * 0.1);
        last = scene.render();
    }
    EXPECT_EQ(scene.layer->paints, paints) << "the kept pixmap is drawn again";
    EXPECT_EQ(scene.effect()->renders(), 1);
    // Red at 0.9 over white, at the layer's new place; white where it was.
    const QColor inside = last.pixelColor(20, 20);
    EXPECT_EQ(inside.red(), 255);
    EXPECT_NEAR(inside.green(), 255 * 0.1, 3);
    // (20, 11) lay inside the layer at y = 10 but is above it at y = 14, so white here shows the
    // picture is drawn at the new place, not left behind.
    EXPECT_EQ(last.pixelColor(20, 11), QColor(Qt::white));
}

TEST(MotionOpacityEffectTest, ANewSizeOrTheRefreshIntervalRendersTheLayerAgain) {
    Scene scene;
    setMotionOpacity(scene.layer, 0.5);
    scene.render();
    ASSERT_EQ(scene.effect()->renders(), 1);

    // A new size forces a second render well within the interval; (65, 35) lies only in the grown
    // part (10…69 by 10…39), and green 128 is red at 0.5.
    scene.layer->resize(60, 30);
    EXPECT_EQ(scene.render().pixelColor(65, 35).green(), 128) << "the grown part is drawn too";
    EXPECT_EQ(scene.effect()->renders(), 2);

    // What the content did meanwhile shows once the interval has passed.
    scene.layer->colour = Qt::blue;
    scene.layer->update();
    // Still inside refreshInterval after the resize render, so the red picture remains: blue about
    // 128 comes only from the white below.
    EXPECT_EQ(scene.render().pixelColor(20, 20).blue(), 128) << "still the kept picture";
    // Once the interval has passed, the next draw renders again, now blue at 0.5 over white, so
    // blue reaches 255.
    QThread::msleep(MotionOpacityEffect::refreshInterval + 10);
    EXPECT_EQ(scene.render().pixelColor(20, 20).blue(), 255);
    EXPECT_EQ(scene.effect()->renders(), 3);
}

TEST(MotionOpacityEffectTest, FullOpacityTakesTheEffectAwayAndNoneDrawsNothing) {
    Scene scene;
    // At 0 the effect stays and draws nothing; no paint reaches the layer at all.
    setMotionOpacity(scene.layer, 0);
    ASSERT_NE(scene.effect(), nullptr);
    EXPECT_EQ(scene.render().pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(scene.layer->paints, 0);
    setMotionOpacity(scene.layer, 1);
    EXPECT_EQ(scene.layer->graphicsEffect(), nullptr);
    EXPECT_EQ(scene.render().pixelColor(20, 20), QColor(Qt::red));
}

TEST(MotionOpacityEffectTest, ALayerAboutToFadeOutIsDrawnThroughTheEffectFromItsFirstFrame) {
    Scene scene;
    // fadingOut keeps the effect even at 1, so this first frame already renders the picture later
    // steps reuse.
    setMotionOpacity(scene.layer, 1, true);
    ASSERT_NE(scene.effect(), nullptr);
    EXPECT_EQ(scene.render().pixelColor(20, 20), QColor(Qt::red)) << "whole at full opacity";
    EXPECT_EQ(scene.effect()->renders(), 1);
    setMotionOpacity(scene.layer, 0.5, true);
    EXPECT_EQ(scene.render().pixelColor(20, 20).green(), 128);
}

TEST(MotionOpacityEffectTest, AClipShowsItsPartOnlyAndKeepsTheEffectAtFullOpacity) {
    Scene scene;
    // The clip is in layer coordinates: (0, 0, 20, 10) covers parent pixels 10…29 by 10…19, so
    // (15, 15) is in, and (35, 15) and (15, 25) are out.
    setMotionOpacity(scene.layer, 1, false, QRect(0, 0, 20, 10));
    ASSERT_NE(scene.effect(), nullptr);
    QImage image = scene.render();
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::red)) << "inside the clip, whole";
    EXPECT_EQ(image.pixelColor(35, 15), QColor(Qt::white)) << "right of the clip";
    EXPECT_EQ(image.pixelColor(15, 25), QColor(Qt::white)) << "below the clip";

    // The wider clip covers parent columns 10…49 and rows 10…24: (35, 20) is inside and blended at
    // 0.5, and (35, 27) is below it.
    setMotionOpacity(scene.layer, 0.5, false, QRect(0, 0, 40, 15));
    image = scene.render();
    EXPECT_EQ(image.pixelColor(35, 20).green(), 128) << "the clip follows";
    EXPECT_EQ(image.pixelColor(35, 27), QColor(Qt::white));
    // An empty QRect still fills the optional, so it is a clip that covers nothing, not the
    // absence of a clip.
    setMotionOpacity(scene.layer, 0.5, false, QRect());
    EXPECT_EQ(scene.render().pixelColor(15, 15), QColor(Qt::white)) << "an empty clip shows nothing";

    setMotionOpacity(scene.layer, 1);
    EXPECT_EQ(scene.layer->graphicsEffect(), nullptr) << "no clip, full opacity: the layer paints itself";
    EXPECT_EQ(scene.render().pixelColor(15, 25), QColor(Qt::red));
}

// A window that keeps what it was asked to repaint.
class Window final : public QWidget {
public:
    // Every region the window was asked to paint since repaintedAfter last cleared it.
    QRegion repainted;

    // Runs the event loop three times before clearing, so earlier repaints don't count, then runs
    // the change and flushes three more times to collect what it caused.
    QRegion repaintedAfter(const std::function<void()>& change) {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        repainted = QRegion();
        change();
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        return repainted;
    }

protected:
    void paintEvent(QPaintEvent* event) override { repainted += event->region(); }
};

TEST(MotionOpacityEffectTest, WhatAnInvisibleLayerHoldsRepaintsNothingUntilItShows) {
    Window window;
    window.resize(200, 120);
    // A plain widget is the faded layer; its child tile would repaint the window if updates got
    // through.
    auto* layer = new QWidget(&window);
    layer->setGeometry(0, 10, 200, 110);
    auto* tile = new Layer(layer);
    tile->setGeometry(10, 10, 50, 50);
    window.show();
    setMotionOpacity(layer, 0);

    // Content built, moved and repainting behind opacity 0 costs the window nothing.
    EXPECT_TRUE(window.repaintedAfter([&] { tile->update(); }).isEmpty());
    EXPECT_TRUE(window.repaintedAfter([&] { tile->move(20, 20); }).isEmpty());
    EXPECT_TRUE(window
                    .repaintedAfter([&] {
                        auto* added = new Layer(layer);
                        added->setGeometry(100, 10, 40, 40);
                        added->show();
                    })
                    .isEmpty());

    // Shown again, the layer repaints whole, with what changed meanwhile.
    tile->colour = Qt::blue;
    // Rising from 0 must repaint the whole layer, whose rectangle in window coordinates is (0, 10,
    // 200, 110).
    EXPECT_TRUE(window.repaintedAfter([&] { setMotionOpacity(layer, 0.5); }).contains(QRect(0, 10, 200, 110)));
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    window.render(&image, {}, {}, QWidget::DrawChildren);
    // The tile moved to (20, 20) inside a layer placed 10 down, so window pixel (30, 40) is in it;
    // blue at 0.5 over white gives blue 255 and red 128.
    EXPECT_EQ(image.pixelColor(30, 40).blue(), 255) << "the tile where it moved, in its new colour";
    EXPECT_EQ(image.pixelColor(30, 40).red(), 128);

    // From 0 straight to 1 the effect goes and the layer's updates come back.
    setMotionOpacity(layer, 0);
    // Jumping straight from 0 to 1 must also turn the layer's updates back on, or the tile's
    // repaint below would never reach the window.
    setMotionOpacity(layer, 1);
    EXPECT_EQ(layer->graphicsEffect(), nullptr);
    EXPECT_TRUE(layer->updatesEnabled());
    // The tile at (20, 20) in a layer 10 down is (20, 30, 50, 50) in the window.
    EXPECT_TRUE(window.repaintedAfter([&] { tile->update(); }).contains(QRect(20, 30, 50, 50)));
}

}  // namespace
}  // namespace kelo
