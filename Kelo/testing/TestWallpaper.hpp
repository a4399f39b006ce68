#pragma once

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace kelo::testing {

// A stand-in desktop for pictures of surfaces: a blue-to-violet gradient, so
// that translucent looks show what lies behind them.
class TestWallpaper : public QWidget {
public:
    explicit TestWallpaper(QWidget* parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(70, 110, 160));
        gradient.setColorAt(1, QColor(150, 100, 160));
        painter.fillRect(rect(), gradient);
    }
};

}  // namespace kelo::testing
