// The material of the open panel over a busy desktop, on a real X server, with
// and without a compositing manager that offers no blur (xcompmgr).
#include "core/support/Geometry.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/shell/KeloPanel.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <cmath>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr int panelWidth = 600;
constexpr int panelHeight = 300;

// The busy desktop of the report: white and yellow bands with large black
// text across them, and a black band.
class BusyDesktop final : public QWidget {
public:
    BusyDesktop() { setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnBottomHint); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(QRect(0, 100, width(), 100), QColor(255, 230, 0));
        painter.fillRect(QRect(0, 200, width(), 60), Qt::black);
        QFont font = painter.font();
        font.setPixelSize(90);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, width(), 200), Qt::AlignCenter, "KELO KELO KELO");
    }
};

// The open panel's surface as the Notes and Calculator tabs lie on it.
class MaterialSurface final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        KeloSurfacePainter::paintBackground(painter, shape, QRectF(rect()), SurfaceRendering::material, 1, 0, true);
    }
};

double channel(double value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * channel(color.red()) + 0.7152 * channel(color.green()) + 0.0722 * channel(color.blue());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text colour of the kit (white at some opacity) as it lands on `background`.
QColor over(const QColor& text, const QColor& background) {
    const double a = text.alphaF();
    const auto mix = [a](int t, int b) { return static_cast<int>(std::lround(a * t + (1 - a) * b)); };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

struct Look {
    QImage screen;
    QRect panel;  // on the screen
};

Look showPanelOverTheDesktop() {
    BusyDesktop desktop;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    desktop.setGeometry(screen);
    desktop.show();
    KeloPanel panel;
    const Rect frame{screen.width() / 2.0 - panelWidth / 2.0, static_cast<double>(screen.height() - panelHeight),
                     panelWidth, panelHeight};
    auto* surface = new MaterialSurface(panel.container());
    surface->setGeometry(0, 0, panelWidth, panelHeight);
    panel.setFrame(frame);
    panel.orderFront();
    testing::processEventsFor(800);
    Look look;
    look.screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    look.panel = QRect(screen.width() / 2 - panelWidth / 2, 0, panelWidth, panelHeight);
    panel.orderOut();
    desktop.hide();
    testing::processEventsFor(100);
    return look;
}

void save(const Look& look, const QString& name) {
    const QString folder = QStringLiteral(KELO_PANEL_ARTIFACTS);
    QDir().mkpath(folder);
    look.screen.save(folder + "/" + name);
}

// The panel's own texts against what shows through it: primary and secondary
// text keep 4.5:1 over the darkest and the lightest spot of the desktop, and
// the desktop's own edges (black text on white and yellow) show through at
// under 1.15:1, too faint to compete with them.
void expectLegible(const Look& look, const char* variant) {
    SCOPED_TRACE(variant);
    std::vector<QColor> behind;
    // Desktop rows: 20 (white, and the text's top), 150 (yellow and black text), 230 (black band).
    for (int y : {20, 60, 150, 230}) {
        for (int x = look.panel.left() + 4; x < look.panel.right() - 4; x += 3)
            behind.push_back(look.screen.pixelColor(x, y));
    }
    const auto [darkest, lightest] = std::minmax_element(
        behind.begin(), behind.end(), [](const QColor& a, const QColor& b) { return luminance(a) < luminance(b); });
    EXPECT_LT(contrast(*darkest, *lightest), 1.15)
        << "darkest " << darkest->name().toStdString() << ", lightest " << lightest->name().toStdString();
    for (const QColor& text : {KeloColor::primary(), KeloColor::secondary()}) {
        for (const QColor& background : {*darkest, *lightest}) {
            EXPECT_GE(contrast(over(text, background), background), 4.5)
                << "text " << text.alphaF() << " over " << background.name().toStdString();
        }
    }
}

TEST(KeloMaterialX11Test, PanelTextStaysLegibleOverABusyDesktopWithAndWithoutACompositor) {
    KELO_REQUIRE_X11();
    KeloMaterial::setBackdrop(KeloMaterial::Backdrop::unblurred);

    const Look plain = showPanelOverTheDesktop();
    save(plain, "material-busy-desktop-no-compositor.png");
    expectLegible(plain, "sem compositor");

    const QString xcompmgr = QStandardPaths::findExecutable("xcompmgr");
    if (xcompmgr.isEmpty()) GTEST_SKIP() << "xcompmgr não está instalado (pacote xcompmgr)";
    QProcess compositor;
    compositor.start(xcompmgr, {});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    testing::processEventsFor(500);
    const Look composited = showPanelOverTheDesktop();
    compositor.terminate();
    compositor.waitForFinished(3000);
    save(composited, "material-busy-desktop-xcompmgr.png");
    // The compositor really blended: the panel is not the opaque black of the plain server.
    EXPECT_NE(composited.screen.pixelColor(composited.panel.center()), plain.screen.pixelColor(plain.panel.center()));
    expectLegible(composited, "xcompmgr");
}

}  // namespace
}  // namespace kelo
