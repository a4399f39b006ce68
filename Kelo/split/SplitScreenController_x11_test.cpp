// The split controller and its tray on a real X server with openbox: input
// made through XTEST by xdotool, as a user's pointer.
#include "Kelo/split/SplitScreenController.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/RecordingSystemLog.hpp"
#include "Kelo/platform/WindowInput.hpp"
#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"
#include "Kelo/split/testing/WatchedSplitController.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"
#include "Kelo/testing/X11WindowFacts.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDir>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <thread>

namespace kelo {
namespace {

using Kind = SplitMouseEvent::Kind;
using testing::WindowFacts;
using testing::windowFacts;

// Entries of a /proc folder of this process: its open descriptors, its threads.
int entries(const char* folder) {
    int count = 0;
    if (DIR* dir = opendir(folder)) {
        while (dirent* entry = readdir(dir)) count += entry->d_name[0] != '.' ? 1 : 0;
        closedir(dir);
    }
    return count;
}

class SplitX11Test : public ::testing::Test {
protected:
    SplitX11Test() { SystemLog::replaceShared(log_); }

    WatchedSplitController& make() {
        SplitScreenEnvironment env(QtScheduler::shared(), QtMainExecutor::shared(), defaults_, events_);
        env.usableScreens = [] { return std::vector<KeloScreen>{}; };
        env.isProcessTrusted = [] {
            return X11AccessibilityAccess::isTrusted(X11AccessibilityAccess::SessionEnvironment::current());
        };
        env.accessibilityProbe = [] { return AXProbeResult::noTarget(); };
        env.pointerMonitor = makeX11GlobalPointerMonitor();
        controller_ = std::make_unique<WatchedSplitController>(std::move(env));
        return *controller_;
    }

    std::shared_ptr<RecordingSystemLog> log_ = std::make_shared<RecordingSystemLog>();
    MemoryDefaults defaults_;
    DesktopEvents events_{QDBusConnection("kelo-no-bus")};
    std::unique_ptr<WatchedSplitController> controller_;
};

TEST_F(SplitX11Test, APressDragAndReleaseReachTheControllerAndOnlyItsWatch) {
    KELO_REQUIRE_X11();
    // The shell's watchers ask for the kinds they always had.
    auto shellWatch = makeX11GlobalPointerMonitor();
    std::vector<GlobalPointerMonitor::Event> shellEvents;
    shellWatch->onEvent = [&](const GlobalPointerMonitor::Event& e) { shellEvents.push_back(e); };
    ASSERT_TRUE(shellWatch->start());

    auto& c = make();
    ASSERT_TRUE(c.isTrusted()) << "an X11 session with XTEST";
    c.setEnabled(true);
    ASSERT_EQ(c.monitorSummary(), "tap=sim, global=não, local=sim");
    ASSERT_TRUE(testing::xdotool({"mousemove", "300", "400"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !shellEvents.empty(); }));
    shellEvents.clear();

    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "400", "450"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "500", "500"}));
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return !c.received.empty() && c.received.back().kind == Kind::up && !shellEvents.empty(); }));
    testing::processEventsFor(150);

    // In the y-up space of the 1920 × 1080 screen.
    ASSERT_GE(c.received.size(), 3u);
    EXPECT_EQ(c.received.front(), (SplitMouseEvent{Kind::down, {300, 680}, false}));
    EXPECT_EQ(c.received.back(), (SplitMouseEvent{Kind::up, {500, 580}, false}));
    const SplitMouseEvent& lastDrag = c.received[c.received.size() - 2];
    EXPECT_EQ(lastDrag.kind, Kind::dragged);
    EXPECT_EQ(lastDrag.location, (Point{500, 580}));
    for (std::size_t i = 1; i + 1 < c.received.size(); ++i) EXPECT_EQ(c.received[i].kind, Kind::dragged);
    EXPECT_EQ(c.mouseDownSerial(), 1);
    EXPECT_EQ(c.lastEvent().rfind("up via tap às ", 0), 0u) << c.lastEvent();

    // The shell's watcher saw the press only: no drag, no release.
    ASSERT_EQ(shellEvents.size(), 1u);
    EXPECT_EQ(shellEvents[0].kind, GlobalPointerMonitor::EventKind::leftDown);

    // Off: the watch is gone, and a click reaches nobody.
    c.setEnabled(false);
    c.received.clear();
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    testing::processEventsFor(300);
    EXPECT_TRUE(c.received.empty());
}

TEST_F(SplitX11Test, OffAndOnAgainLeavesNoConnectionOrThreadBehind) {
    KELO_REQUIRE_X11();
    auto& c = make();
    // One round first, so whatever the toolkit makes once is made.
    c.setEnabled(true);
    c.setEnabled(false);
    testing::processEventsFor(50);
    const int descriptors = entries("/proc/self/fd");
    const int threads = entries("/proc/self/task");
    for (int i = 0; i < 25; ++i) {
        c.setEnabled(true);
        ASSERT_EQ(c.monitorSummary(), "tap=sim, global=não, local=sim");
        testing::processEventsFor(5);
        c.setEnabled(false);
    }
    testing::processEventsFor(50);
    EXPECT_EQ(entries("/proc/self/fd"), descriptors);
    EXPECT_EQ(entries("/proc/self/task"), threads);
    // And the last round still works.
    c.setEnabled(true);
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return c.received.size() >= 2; }));
}

// A managed window of Kelo's that notes the presses it gets.
class Target final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        ++presses;
        QWidget::mousePressEvent(event);
    }
};

TEST_F(SplitX11Test, TheTrayIsUnmanagedAboveOtherWindowsAndLetsClicksThrough) {
    KELO_REQUIRE_X11();
    Target below;
    below.setWindowTitle("janela embaixo");
    below.setGeometry(500, 0, 900, 400);
    below.show();
    testing::processEventsFor(500);  // mapped and framed by the window manager

    auto& c = make();
    c.openTray();  // 740 × 182 at the top centre of the 1920 × 1080 screen
    SplitTrayPanel& panel = *c.panel();
    testing::processEventsFor(200);
    const auto id = static_cast<xcb_window_t>(panel.winId());
    const WindowFacts tray = windowFacts(id);
    EXPECT_TRUE(tray.overrideRedirect);
    // Exactly where asked, over the top edge's strip too.
    EXPECT_EQ(tray.geometry, QRect(590, 0, 740, 182));
    EXPECT_GT(tray.stacking, windowFacts(static_cast<xcb_window_t>(below.winId())).stacking);
    EXPECT_TRUE(tray.input.empty()) << "no part of the tray takes the pointer";
    EXPECT_FALSE(panel.isActiveWindow());
    // How it looks on a server without a compositor: cut to its outline over the window below.
    ASSERT_TRUE(QDir().mkpath(KELO_SPLIT_ARTIFACTS_DIR));
    const auto shot = testing::runServing(
        "import", {"-window", "root", "-crop", "900x300+510+0", KELO_SPLIT_ARTIFACTS_DIR "/tray-on-xvfb.png"});
    EXPECT_TRUE(shot.finished && shot.exitCode == 0);

    // A click on a card reaches the window below.
    const int before = below.presses;
    ASSERT_TRUE(testing::xdotool({"mousemove", "960", "100"}));
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return below.presses > before; }));
    EXPECT_FALSE(panel.isActiveWindow());

    // A frame set off the main thread is logged and set on the main thread.
    std::thread([&] { panel.setFrame({100, 898, 740, 182}); }).join();
    EXPECT_TRUE(testing::processEventsUntil([&] { return windowFacts(id).geometry == QRect(100, 0, 740, 182); }));
    EXPECT_EQ(log_->count("display", "SplitTrayPanel.setFrame fora da main thread; pilha: "), 1);
}

TEST_F(SplitX11Test, UnderACompositorTheWindowBelowShowsAroundTheTraysOutline) {
    KELO_REQUIRE_X11();
    const QString xcompmgr = QStandardPaths::findExecutable("xcompmgr");
    if (xcompmgr.isEmpty()) GTEST_SKIP() << "xcompmgr não está instalado (pacote xcompmgr)";
    Target below;
    below.setWindowTitle("janela embaixo");
    below.setGeometry(500, 0, 900, 400);
    below.show();
    QProcess compositor;  // killed on the way out, whatever fails
    compositor.start(xcompmgr, {});
    ASSERT_TRUE(compositor.waitForStarted(5000));
    ASSERT_TRUE(testing::processEventsUntil([] { return WindowInput::compositorRunning(); }));
    testing::processEventsFor(300);

    auto& c = make();
    c.openTray();  // 740 × 182 from x 590; the notch's body begins 20 in, under its ears
    testing::processEventsFor(300);
    const QImage screen =
        QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    compositor.terminate();
    compositor.waitForFinished(3000);
    ASSERT_TRUE(QDir().mkpath(KELO_SPLIT_ARTIFACTS_DIR));
    screen.copy(510, 0, 900, 300).save(KELO_SPLIT_ARTIFACTS_DIR "/tray-on-xvfb-xcompmgr.png");

    // Beside the body, under the left ear: the window below, not a black box.
    EXPECT_EQ(screen.pixelColor(598, 170), screen.pixelColor(1380, 170));
    // Inside the outline the tray draws its surface.
    EXPECT_NE(screen.pixelColor(960, 175), screen.pixelColor(1380, 175));
}

}  // namespace
}  // namespace kelo
