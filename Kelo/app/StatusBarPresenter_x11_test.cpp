// The status item in a real XEmbed tray (trayer) on a light and on a dark bar:
// the glyph stands out on both, and a left click opens the menu.
#include "Kelo/app/StatusBarPresenter.hpp"

#include "core/artwork/CoverRGB.hpp"
#include "Kelo/platform/StatusItem.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>

namespace kelo {
namespace {

// WCAG-style contrast ratio: the lighter luminance plus 0.05 over the darker plus 0.05, so
// argument order does not matter and two equal colours give exactly 1. With luminances 1 and 0 it
// is 1.05 / 0.05 = 21; the tests below ask for at least 4.5.
double contrast(const QColor& a, const QColor& b) {
    const double la = CoverRGB(a.redF(), a.greenF(), a.blueF()).relativeLuminance();
    const double lb = CoverRGB(b.redF(), b.greenF(), b.blueF()).relativeLuminance();
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A tray bar along the top right of the screen, painted in one colour.
class Tray {
public:
    // Starts trayer as a 32 px bar on the top-right edge, tinted with `tint`; the result of
    // waitForStarted is ignored, so only ready() tells whether a tray came up.
    explicit Tray(const QString& tint) {
        process_.start("trayer", {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                                  "--transparent", "true", "--alpha", "0", "--tint", tint, "--SetDockType", "true"});
        process_.waitForStarted(3000);
    }
    // Terminates, kills it if it lingers past 2 s, then waits until Qt no longer sees a tray, so
    // the next case's ready() cannot succeed on this one.
    ~Tray() {
        process_.terminate();
        if (!process_.waitForFinished(2000)) process_.kill();
        process_.waitForFinished(1000);
        // The manager's selection goes with it; let Qt see the tray leave.
        testing::processEventsUntil([] { return !QSystemTrayIcon::isSystemTrayAvailable(); }, 2000);
    }
    bool ready() {
        return testing::processEventsUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000);
    }

private:
    QProcess process_;
};

// Window id 0 grabs from the root window, so the image holds whatever the screen shows in `area`,
// the bar and the icon included.
QImage grab(const QRect& area) {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage();
}

// Writes a 4x nearest-neighbour enlargement as `name`.png in the artifacts' tray folder, creating
// the folder if needed.
void save(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/tray");
    QDir().mkpath(dir);
    image.scaled(image.size() * 4, Qt::KeepAspectRatio, Qt::FastTransformation).save(dir + "/" + name + ".png");
}

TEST(StatusItemX11Test, GlyphStandsOutOnALightAndADarkTrayAndAClickOpensTheMenu) {
    KELO_REQUIRE_X11();
    if (QStandardPaths::findExecutable("trayer").isEmpty()) GTEST_SKIP() << "trayer is not installed";
    struct Case {
        const char* name;
        QString tint;
        QColor bar;
    };
    // Each case's tint string and QColor must name the same colour: the string paints the bar, the
    // QColor is what contrast is measured against.
    for (const Case& c : {Case{"tray-light", "0xf0f0f0", QColor(0xf0, 0xf0, 0xf0)},
                          Case{"tray-dark", "0x202020", QColor(0x20, 0x20, 0x20)}}) {
        SCOPED_TRACE(c.name);
        Tray tray(c.tint);
        ASSERT_TRUE(tray.ready());
        auto item = makeTrayStatusItem();
        QMenu menu;
        menu.addAction("Abrir painel");
        item->setMenu(&menu);
        StatusBarPresenter presenter(item.get());
        presenter.render();
        item->show();
        ASSERT_TRUE(testing::processEventsUntil([&] { return item->iconGeometry().isValid(); }, 5000));
        // The tint follows the bar once the icon sits in it.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return item->glyphColour().isValid() && contrast(item->glyphColour(), c.bar) >= 4.5; }, 5000))
            << item->glyphColour().name().toStdString();
        // Gives the icon time to repaint in its new tint before the screenshot.
        testing::processEventsFor(300);

        const QRect icon = item->iconGeometry();
        const QImage shot = grab(icon);
        ASSERT_FALSE(shot.isNull());
        // The top-left pixel is taken as bar, not glyph; it must be within ratio 1.1 of the case's
        // colour.
        const QColor background = shot.pixelColor(0, 0);
        EXPECT_LT(contrast(background, c.bar), 1.1) << "the corner shows the bar";
        // Starts at 1, the lowest ratio contrast() returns; the scan keeps the strongest pixel
        // against the corner, which should be a glyph stroke.
        double best = 1;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) best = std::max(best, contrast(shot.pixelColor(x, y), background));
        }
        EXPECT_GE(best, 4.5) << "the glyph's strokes on the bar";
        save(grab(icon.adjusted(-24, -4, 24, 4)), c.name);

        // A left click on the icon opens the menu.
        const QPoint at = icon.center();
        // xdotool moves the real pointer to the icon's centre and sends button 1 through the X
        // server; its exit code is not checked, only the menu's visibility.
        QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        EXPECT_TRUE(testing::processEventsUntil([&] { return menu.isVisible(); }, 3000));
        menu.hide();
    }
}

TEST(StatusItemX11Test, TemplateTintIsTheOneThatStandsOut) {
    for (const QColor& bar : {QColor(255, 255, 255), QColor(0xf0, 0xf0, 0xf0), QColor(0x80, 0x80, 0x80),
                              QColor(0x20, 0x20, 0x20), QColor(0, 0, 0), QColor(0x33, 0x66, 0xcc)}) {
        // Covers white, near-white, mid grey, near-black, black and a saturated blue; the tint
        // chosen for each must reach 4.5 against it.
        const QColor tint = StatusItem::templateTint(bar);
        EXPECT_GE(contrast(tint, bar), 4.5) << bar.name().toStdString();
    }
}

}  // namespace
}  // namespace kelo
