// The global pointer watch on a real X server: input made through XTEST by xdotool.
#include "Kelo/platform/GlobalPointerMonitor.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>
#include <thread>

namespace kelo {
namespace {

using Kind = GlobalPointerMonitor::EventKind;
using Event = GlobalPointerMonitor::Event;

struct Recorder {
    std::unique_ptr<GlobalPointerMonitor> monitor = makeX11GlobalPointerMonitor();
    std::vector<Event> events;
    Recorder() {
        monitor->onEvent = [this](const Event& e) { events.push_back(e); };
    }
    bool has(Kind kind, Point location) const {
        for (const Event& e : events) {
            if (e.kind == kind && e.location == location) return true;
        }
        return false;
    }
};

TEST(GlobalPointerMonitorX11Test, MovesAndPressesAnywhereArriveInTheYUpSpace) {
    KELO_REQUIRE_X11();
    Recorder r;
    ASSERT_TRUE(r.monitor->start());
    ASSERT_TRUE(r.monitor->start());  // idempotent
    EXPECT_TRUE(r.monitor->isRunning());

    // The 1920x1080 screen: X11's (100, 200) is 880 points above the bottom edge.
    ASSERT_TRUE(testing::xdotool({"mousemove", "100", "200"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {100, 880}); }));
    r.events.clear();
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "300", "1079"}));
    ASSERT_TRUE(testing::xdotool({"click", "3"}));
    ASSERT_TRUE(testing::xdotool({"click", "2"}));  // middle button: not watched
    ASSERT_TRUE(testing::xdotool({"click", "4"}));  // wheel: not watched
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::rightDown, {300, 1}); }));
    testing::processEventsFor(150);
    ASSERT_EQ(r.events.size(), 3u);
    EXPECT_EQ(r.events[0].kind, Kind::leftDown);
    EXPECT_EQ(r.events[0].location, (Point{100, 880}));
    EXPECT_EQ(r.events[1].kind, Kind::moved);
    EXPECT_EQ(r.events[1].location, (Point{300, 1}));
    EXPECT_EQ(r.events[2].kind, Kind::rightDown);
    for (const Event& e : r.events) EXPECT_FALSE(e.inOwnWindow);

    // A move with a button held is a drag, not a move.
    r.events.clear();
    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "500", "500"}));
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !r.events.empty(); }));
    testing::processEventsFor(150);
    ASSERT_EQ(r.events.size(), 1u);
    EXPECT_EQ(r.events[0].kind, Kind::leftDown);

    r.monitor->stop();
    r.monitor->stop();
    EXPECT_FALSE(r.monitor->isRunning());
    r.events.clear();
    ASSERT_TRUE(testing::xdotool({"mousemove", "700", "700"}));
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    testing::processEventsFor(300);
    EXPECT_TRUE(r.events.empty());

    // It starts again after a stop.
    ASSERT_TRUE(r.monitor->start());
    ASSERT_TRUE(testing::xdotool({"mousemove", "10", "20"}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {10, 1060}); }));
}

TEST(GlobalPointerMonitorX11Test, LeftDragsAndReleasesOnlyForAWatcherThatAsks) {
    KELO_REQUIRE_X11();
    Recorder plain;
    Recorder drags;
    drags.monitor->watchedKinds = {Kind::moved, Kind::leftDown, Kind::rightDown, Kind::leftDragged, Kind::leftUp};
    ASSERT_TRUE(plain.monitor->start());
    ASSERT_TRUE(drags.monitor->start());
    ASSERT_TRUE(testing::xdotool({"mousemove", "100", "100"}));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return drags.has(Kind::moved, {100, 980}) && plain.has(Kind::moved, {100, 980});
    }));
    plain.events.clear();
    drags.events.clear();

    ASSERT_TRUE(testing::xdotool({"mousedown", "1"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "200", "300"}));
    ASSERT_TRUE(testing::xdotool({"mousemove", "250", "320"}));
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    ASSERT_TRUE(testing::xdotool({"mousedown", "3"}));  // a right-button drag is nobody's drag
    ASSERT_TRUE(testing::xdotool({"mousemove", "300", "320"}));
    ASSERT_TRUE(testing::xdotool({"mouseup", "3"}));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return drags.has(Kind::rightDown, {250, 760}) && plain.has(Kind::rightDown, {250, 760});
    }));
    testing::processEventsFor(150);

    // Down, the drags (merged when they came together; the last one where the pointer ended), up.
    ASSERT_GE(drags.events.size(), 4u);
    EXPECT_EQ(drags.events.front().kind, Kind::leftDown);
    EXPECT_EQ(drags.events.front().location, (Point{100, 980}));
    const Event& up = drags.events[drags.events.size() - 2];
    EXPECT_EQ(up.kind, Kind::leftUp);
    EXPECT_EQ(up.location, (Point{250, 760}));
    const Event& lastDrag = drags.events[drags.events.size() - 3];
    EXPECT_EQ(lastDrag.kind, Kind::leftDragged);
    EXPECT_EQ(lastDrag.location, (Point{250, 760}));
    EXPECT_EQ(lastDrag.window, 0u);  // not looked up
    for (std::size_t i = 1; i + 2 < drags.events.size(); ++i) EXPECT_EQ(drags.events[i].kind, Kind::leftDragged);
    EXPECT_EQ(drags.events.back().kind, Kind::rightDown);

    // The watcher that did not ask sees exactly what it saw before: the presses.
    ASSERT_EQ(plain.events.size(), 2u);
    EXPECT_EQ(plain.events[0].kind, Kind::leftDown);
    EXPECT_EQ(plain.events[1].kind, Kind::rightDown);
}

// An unmanaged window of another program.
class ForeignWindow {
public:
    ForeignWindow(int x, int y, int width, int height) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        window_ = xcb_generate_id(c_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, static_cast<std::int16_t>(x),
                          static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
                          static_cast<std::uint16_t>(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(c_, window_);
        xcb_flush(c_);
    }
    ~ForeignWindow() { xcb_disconnect(c_); }
    std::uint32_t window() const { return window_; }

private:
    xcb_connection_t* c_;
    xcb_window_t window_;
};

std::uint32_t windowID(const QWidget& widget) {
    return static_cast<std::uint32_t>(widget.windowHandle()->winId());
}

TEST(GlobalPointerMonitorX11Test, EventsOverTheApplicationsWindowsAreMarked) {
    KELO_REQUIRE_X11();
    // An unmanaged window, as the panels are, and a managed one inside the window manager's frame.
    QWidget panel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    panel.setGeometry(800, 0, 300, 100);
    panel.show();
    QWidget window;
    window.setGeometry(200, 400, 300, 200);
    window.show();
    ForeignWindow foreign(1200, 600, 100, 100);
    testing::processEventsFor(1000);  // mapped and framed by the window manager, also on a busy machine

    Recorder r;
    ASSERT_TRUE(r.monitor->start());

    ASSERT_TRUE(testing::xdotool({"mousemove", "900", "50"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {900, 1030}); }));
    EXPECT_TRUE(r.events.back().inOwnWindow);
    EXPECT_EQ(r.events.back().window, windowID(panel));

    ASSERT_TRUE(testing::xdotool({"mousemove", "350", "500"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {350, 580}); }));
    EXPECT_TRUE(r.events.back().inOwnWindow);
    EXPECT_NE(r.events.back().window, 0u);
    EXPECT_NE(r.events.back().window, windowID(window));  // the window manager's frame holds it

    ASSERT_TRUE(testing::xdotool({"mousemove", "1500", "900"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {1500, 180}); }));
    EXPECT_FALSE(r.events.back().inOwnWindow);
    EXPECT_EQ(r.events.back().window, 0u);  // the bare desktop

    ASSERT_TRUE(testing::xdotool({"mousemove", "1250", "650"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {1250, 430}); }));
    EXPECT_FALSE(r.events.back().inOwnWindow);
    EXPECT_EQ(r.events.back().window, foreign.window());

    // Windows made outside the toolkit count once registered.
    r.monitor->setOwnWindows({foreign.window()});
    ASSERT_TRUE(testing::xdotool({"mousemove", "1260", "660"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {1260, 420}); }));
    EXPECT_TRUE(r.events.back().inOwnWindow);

    // The pointer passes through the part of a window left out of its input shape.
    X11Connection::setInputShape(windowID(panel), {{0, 0, 300, 70}});
    testing::processEventsFor(100);
    ASSERT_TRUE(testing::xdotool({"mousemove", "900", "90"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {900, 990}); }));
    EXPECT_FALSE(r.events.back().inOwnWindow);
    EXPECT_EQ(r.events.back().window, 0u);

    // A hidden window no longer catches the pointer.
    panel.hide();
    testing::processEventsFor(200);
    ASSERT_TRUE(testing::xdotool({"mousemove", "910", "60"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {910, 1020}); }));
    EXPECT_FALSE(r.events.back().inOwnWindow);
}

TEST(GlobalPointerMonitorX11Test, AClickOnAPopupGoneByDeliveryStillCountsAsOurs) {
    KELO_REQUIRE_X11();
    auto* menu = new QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);  // stands in for a popup menu
    menu->setGeometry(500, 500, 200, 80);
    menu->show();
    testing::processEventsFor(300);
    Recorder r;
    ASSERT_TRUE(r.monitor->start());
    ASSERT_TRUE(testing::xdotool({"mousemove", "600", "540"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {600, 540}); }));

    // The click that picks an item closes the menu before the click reaches the main thread.
    ASSERT_TRUE(testing::xdotool({"click", "1"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    delete menu;
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::leftDown, {600, 540}); }));
    EXPECT_TRUE(r.events.back().inOwnWindow);
}

TEST(GlobalPointerMonitorX11Test, ManyMovesArriveMergedAndInOrder) {
    KELO_REQUIRE_X11();
    Recorder r;
    ASSERT_TRUE(r.monitor->start());
    // A burst of moves with a press in the middle, made faster than the main thread looks.
    QProcess burst;
    burst.start("sh", {"-c", "for x in $(seq 10 10 400); do xdotool mousemove $x 300; done; xdotool click 1; "
                             "for x in $(seq 410 10 800); do xdotool mousemove $x 300; done"});
    ASSERT_TRUE(burst.waitForFinished(20000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return r.has(Kind::moved, {800, 780}); }));
    testing::processEventsFor(150);
    // Whatever was merged, the press sits between moves left and right of it.
    std::size_t press = r.events.size();
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        if (r.events[i].kind == Kind::leftDown) press = i;
    }
    ASSERT_LT(press, r.events.size());
    EXPECT_EQ(r.events[press].location, (Point{400, 780}));
    for (std::size_t i = 0; i < r.events.size(); ++i) {
        if (i < press) {
            EXPECT_LE(r.events[i].location.x, 400);
        } else if (i > press) {
            EXPECT_GT(r.events[i].location.x, 400);
        }
    }
    EXPECT_EQ(r.events.back().location, (Point{800, 780}));
}

}  // namespace
}  // namespace kelo
