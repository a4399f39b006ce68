// Window snapping by the notch with the real `kelo`: another program's window
// dragged by its openbox title bar onto the tray, as a user's pointer does it.
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>

namespace {

using kelo::testing::runServing;

QString number(int value) {
    return QString::number(value);
}

// A window's visible frame: its client widened by the manager's extents.
QRect frameOf(const QString& window) {
    // xwininfo gives the client's absolute position and size, and _NET_FRAME_EXTENTS gives left,
    // right, top and bottom. A client at 100,130 600x400 with extents 1, 1, 24, 1 gives the frame
    // 99,106 602x425.
    const auto info = runServing("xwininfo", {"-id", window});
    const auto extents = runServing("xprop", {"-id", window, "_NET_FRAME_EXTENTS"});
    const QString text = QString::fromUtf8(info.output);
    const auto field = [&](const char* name) {
        // The pattern allows negative coordinates; a missing field captures nothing and reads as
        // 0.
        return QRegularExpression(QString(name) + ":\\s+(-?\\d+)").match(text).captured(1).toInt();
    };
    // Before the manager sets extents nothing matches, all four read 0 and the frame equals the
    // client, which is why SetUp waits for the frame top to rise above the client top.
    const auto e = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromUtf8(extents.output));
    const int l = e.captured(1).toInt(), r = e.captured(2).toInt(), t = e.captured(3).toInt(),
              b = e.captured(4).toInt();
    return {field("Absolute upper-left X") - l, field("Absolute upper-left Y") - t, field("Width") + l + r,
            field("Height") + t + b};
}

// Each of x, y, width and height may differ by at most one pixel.
bool near(const QRect& a, const QRect& b) {
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
           std::abs(a.height() - b.height()) <= 1;
}

// Formats a rect as "x,y wxh", e.g. "0,0 960x1080", for failure messages.
std::string text(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// SetUp starts kelo in a private session with returning-user defaults and waits until its event
// tap is installed, then opens the peer's swatch window and waits until openbox has framed it and
// the frame has settled; TearDown releases the button and stops both programs.
class KeloSplitTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        ASSERT_TRUE(session_.isValid());
        ASSERT_FALSE(kelo::testing::writeReturningUserDefaults(session_).isEmpty());
        kelo_.setProcessEnvironment(kelo::testing::programEnvironment(session_));
        // The pointer is parked well below the top centre, where the drops below enter the notch
        // zone.
        kelo::testing::xdotool({"mousemove", "960", "700"});
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        ASSERT_TRUE(waitForLine("event tap listen-only: instalado", 30000)) << output_.toStdString();

        peer_.start(KELO_CLIPBOARD_PEER, {"swatch", "#336699"});
        ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return peer_.canReadLine(); }, 10000));
        // The peer's ready line has five words: one word before the client's x, y, width and
        // height.
        const QStringList ready = QString::fromUtf8(peer_.readLine()).trimmed().split(' ');
        ASSERT_EQ(ready.size(), 5);
        client_ = QRect(ready[1].toInt(), ready[2].toInt(), ready[3].toInt(), ready[4].toInt());
        // The window id is the first match from a title search.
        window_ = QString::fromUtf8(runServing("xdotool", {"search", "--name", "kelo-clipboard-peer swatch"})
                                        .output.split('\n')
                                        .front()
                                        .trimmed());
        ASSERT_FALSE(window_.isEmpty());
        ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return frameOf(window_).y() < client_.y(); }, 5000))
            << "openbox framed the window";
        // Placed for good: on a loaded machine the frame can still move after it is made.
        QRect placed;
        bool still = false;
        // Each poll waits 200 ms and compares the frame with the previous read; the first compare
        // is against an empty rect, so at least two equal reads in a row are needed.
        ASSERT_TRUE(kelo::testing::processEventsUntil(
            [&] {
                if (still) return true;
                kelo::testing::processEventsFor(200);
                const QRect now = frameOf(window_);
                still = now == placed;
                placed = now;
                return still;
            },
            5000))
            << "the window holds still";
    }
    void TearDown() override {
        // The button is released in case a test failed mid-drag, so no button stays held down on
        // the X server.
        kelo::testing::xdotool({"mouseup", "1"});
        if (peer_.state() != QProcess::NotRunning) {
            peer_.kill();
            peer_.waitForFinished(3000);
        }
        kelo::testing::stopProgram(kelo_);
    }

    // output_ builds up across a test, so occurrence picks the nth copy of a line that is already
    // printed.
    bool waitForLine(const QByteArray& line, int ms, int occurrence = 1) {
        return kelo::testing::waitForOutput(kelo_, output_, line, ms, occurrence);
    }

    // Presses on the title bar and moves in steps to `to`, the button held.
    void pressAndDragTo(QPoint to) {
        const QRect frame = frameOf(window_);
        // Eight pixels below the frame top at its centre hits the title bar. From (500,114) to
        // (960,10), step 6 of 12 lands at (730,62).
        const QPoint title(frame.x() + frame.width() / 2, frame.y() + 8);
        ASSERT_TRUE(kelo::testing::xdotool({"mousemove", number(title.x()), number(title.y()), "mousedown", "1"}));
        kelo::testing::processEventsFor(200);
        for (int i = 1; i <= 12; ++i) {
            const int x = title.x() + (to.x() - title.x()) * i / 12;
            const int y = title.y() + (to.y() - title.y()) * i / 12;
            ASSERT_TRUE(kelo::testing::xdotool({"mousemove", number(x), number(y)}));
            kelo::testing::processEventsFor(40);
        }
    }
    void moveAndRelease(QPoint at) {
        ASSERT_TRUE(kelo::testing::xdotool({"mousemove", number(at.x()), number(at.y())}));
        // The pause at the final point lets kelo see the position before the release.
        kelo::testing::processEventsFor(150);
        ASSERT_TRUE(kelo::testing::xdotool({"mouseup", "1"}));
    }
    QRect workArea() {
        const auto m = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)")
                           .match(QString::fromUtf8(runServing("xprop", {"-root", "_NET_WORKAREA"}).output));
        // The first four numbers of _NET_WORKAREA are taken as x, y, width and height; when the
        // property is missing a 1920x1080 area at 0,0 is assumed.
        return m.hasMatch()
                   ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                   : QRect(0, 0, 1920, 1080);
    }

    kelo::testing::PrivateSession session_;
    QProcess kelo_;
    QProcess peer_;
    QByteArray output_;
    QRect client_;
    QString window_;
};

// The 740-point tray centred on x 960 starts at 590; its first thumbnail starts at 630, and the
// release at 705 lies 75 points into it.
TEST_F(KeloSplitTest, ADropOnTheFirstThumbnailFillsTheLeftHalfAndOtherDropsMoveNothing) {
    // The tray hangs from the island at the top centre; its first thumbnail
    // sits 40 points in from the left of the 740-point tray.
    pressAndDragTo({960, 10});
    // kelo must first confirm a drag and then report entering the notch zone.
    ASSERT_TRUE(waitForLine("drag confirmado", 5000)) << output_.toStdString();
    ASSERT_TRUE(waitForLine("entrou na zona do notch", 5000)) << output_.toStdString();
    kelo::testing::processEventsFor(500);
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/split");
    QDir().mkpath(dir);
    // Screenshot of the whole root window with the tray open.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/blackbox-tray.png"));
    moveAndRelease({960 - 370 + 40 + 75, 95});
    ASSERT_TRUE(waitForLine("soltou em leftHalf", 5000)) << output_.toStdString();
    ASSERT_TRUE(waitForLine("encaixe final", 5000)) << output_.toStdString();
    const QRect area = workArea();
    // For a 0,0 1920x1080 work area the expected frame is 0,0 960x1080.
    const QRect left(area.x(), area.y(), area.width() / 2, area.height());
    ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return near(frameOf(window_), left); }, 3000))
        << text(frameOf(window_)) << " wanted " << text(left) << "\n"
        << output_.toStdString();
    // A second check half a second later catches anything that moves the frame after the snap.
    kelo::testing::processEventsFor(500);
    EXPECT_TRUE(near(frameOf(window_), left)) << "the frame holds: " << text(frameOf(window_));

    // On empty tray space (its left padding): no snap.
    pressAndDragTo({960, 10});
    // The second entry into the zone is the second copy of the line in output_.
    ASSERT_TRUE(waitForLine("entrou na zona do notch", 5000, 2)) << output_.toStdString();
    // x 602 lies in the tray's padding, left of the first thumbnail at 630.
    moveAndRelease({960 - 370 + 12, 100});
    ASSERT_TRUE(waitForLine("soltou sem encaixe (arrasto=true, zona=true, opção=nenhuma)", 5000))
        << output_.toStdString();
    kelo::testing::processEventsFor(300);
    // The frame read 300 ms after the release must still hold 700 ms later.
    const QRect released = frameOf(window_);
    kelo::testing::processEventsFor(700);
    EXPECT_EQ(frameOf(window_), released) << "nothing moves it after the release";
    EXPECT_FALSE(near(released, left));

    // Outside the zone: no snap either.
    pressAndDragTo({700, 500});
    moveAndRelease({720, 520});
    // Only the start of the log line is matched, since the text after the zone flag is not checked
    // here.
    ASSERT_TRUE(waitForLine("soltou sem encaixe (arrasto=true, zona=false", 5000)) << output_.toStdString();
    kelo::testing::processEventsFor(300);
    const QRect outside = frameOf(window_);
    kelo::testing::processEventsFor(700);
    EXPECT_EQ(frameOf(window_), outside);
    // "soltou sem" doesn't contain "soltou em", so exactly one count means only the first drop
    // snapped.
    EXPECT_EQ(output_.count("soltou em"), 1);
}

}  // namespace
