// The split feature's window access on a real X server with openbox, on a
// window that another process (the test's peer) shows. Frames are read back
// with xwininfo and xprop, as a user's tools see them.
#include "Kelo/platform/SplitWindowAccess.hpp"

#include "core/split/KeloWindowDragDetector.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <QProcess>
#include <QRegularExpression>
#include <xcb/xcb.h>

namespace kelo {
namespace {

using testing::runServing;

// A window's visible frame as xwininfo and xprop tell it: the client's place
// and size widened by the manager's frame extents.
std::optional<Rect> frameOf(SplitWindowID window) {
    // Both tools must finish, but only xwininfo must exit with 0. When xprop has no frame extents,
    // the four extents stay zero and the client's own rectangle comes back.
    const QString id = QString::number(window);
    const auto info = runServing("xwininfo", {"-id", id});
    const auto extents = runServing("xprop", {"-id", id, "_NET_FRAME_EXTENTS"});
    if (!info.finished || info.exitCode != 0 || !extents.finished) return std::nullopt;
    const auto field = [&](const char* name) {
        // A label missing from xwininfo's output yields NaN, so the resulting Rect compares
        // unequal to any expected value instead of passing by accident.
        const auto m = QRegularExpression(QString(name) + ":\\s+(-?\\d+)").match(QString::fromUtf8(info.output));
        return m.hasMatch() ? m.captured(1).toDouble() : NAN;
    };
    double e[4] = {0, 0, 0, 0};
    // _NET_FRAME_EXTENTS lists left, right, top and bottom. For a client at (200,150) of 400×300
    // with extents 1, 1, 20, 1, the frame is (199,130) with size 402×321.
    const auto m = QRegularExpression("= (\\d+), (\\d+), (\\d+), (\\d+)").match(QString::fromUtf8(extents.output));
    if (m.hasMatch()) {
        for (int i = 0; i < 4; ++i) e[i] = m.captured(i + 1).toDouble();
    }
    return Rect{field("Absolute upper-left X") - e[0], field("Absolute upper-left Y") - e[2],
                field("Width") + e[0] + e[1], field("Height") + e[2] + e[3]};
}

// Allows one pixel of difference in each coordinate, to absorb the manager's rounding when it
// places a window.
bool near(const Rect& a, const Rect& b) {
    return std::abs(a.origin.x - b.origin.x) <= 1 && std::abs(a.origin.y - b.origin.y) <= 1 &&
           std::abs(a.size.width - b.size.width) <= 1 && std::abs(a.size.height - b.size.height) <= 1;
}

std::string text(const std::optional<Rect>& r) {
    return r ? describeRect(*r) : "none";
}

// Each test starts a peer process that shows a swatch window and prints a ready line. The fixture
// parses the client rectangle from that line and waits until the window manager has framed the
// window.
class X11SplitWindowAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        KELO_REQUIRE_X11();
        access_ = makeX11SplitWindowAccess();
        peer_.start(KELO_CLIPBOARD_PEER, {"swatch", "#336699"});
        ASSERT_TRUE(testing::processEventsUntil([&] { return peer_.canReadLine(); }, 10000));
        const QStringList ready = QString::fromUtf8(peer_.readLine()).split(' ');
        // The ready line must hold exactly five space-separated fields. The first is skipped, and
        // the other four become the client's x, y, width and height.
        ASSERT_EQ(ready.size(), 5);
        client_ = {ready[1].toDouble(), ready[2].toDouble(), ready[3].toDouble(), ready[4].toDouble()};
        // The manager frames the window a moment after it maps.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] {
                // Probes five points above the client's top edge, which is inside the title bar
                // once the window is framed. It passes 1 as the pid to exclude, which is not the
                // peer's pid.
                probe_ = access_->probe({client_.midX(), client_.minY() - 5}, 1);
                // Before framing, the point can hit the root or a window without a role, so the
                // probe is retried until both a window and a role are found.
                return probe_.window && probe_.role.has_value();
            },
            5000))
            << probe_.failure;
    }
    void TearDown() override {
        // The peer may already be dead, as in AClosedWindowFailsQuietly, so it is only killed
        // while it still runs.
        if (peer_.state() != QProcess::NotRunning) {
            peer_.kill();
            peer_.waitForFinished(3000);
        }
    }

    std::shared_ptr<SplitWindowAccess> access_;
    QProcess peer_;
    Rect client_;
    SplitWindowProbe probe_;
};

TEST_F(X11SplitWindowAccessTest, ProbesFindThePeersWindowItsTitleBarAndNothingOnTheRoot) {
    const SplitWindowID window = *probe_.window;
    const std::optional<Rect> frame = frameOf(window);
    ASSERT_TRUE(frame);
    // The title bar must be taller than five pixels, or the setup's probe point would not have
    // fallen inside it.
    ASSERT_GT(client_.minY() - frame->minY(), 5) << "the manager draws a title bar";

    EXPECT_EQ(probe_.role, "AXTitleBar");
    EXPECT_EQ(probe_.pid, static_cast<std::int32_t>(peer_.processId()));
    ASSERT_TRUE(probe_.windowOrigin);
    EXPECT_EQ(*probe_.windowOrigin, frame->origin) << "the visible frame's top-left";
    EXPECT_TRUE(probe_.failure.empty());
    EXPECT_EQ(access_->position(window), frame->origin);
    EXPECT_EQ(access_->size(window), frame->size);

    // Neither point has a role, so the grab zone is decided from the y distance to the window
    // origin alone. The test expects 30 below the frame's top to grab and 50 below not to.
    struct Case {
        double below;  // points below the frame's top
        bool grab;
    };
    for (const Case k : {Case{30, true}, Case{50, false}}) {
        SCOPED_TRACE(k.below);
        const Point at{client_.midX(), frame->minY() + k.below};
        const SplitWindowProbe p = access_->probe(at, 1);
        EXPECT_EQ(p.window, window);
        EXPECT_EQ(p.role, std::nullopt) << "the client area has no role here";
        EXPECT_EQ(KeloSplitTitleBar::isGrabZone(p.role, at.y, p.windowOrigin->y), k.grab);
    }

    // Passing the peer's own pid as the pid to exclude makes the probe reject the window and
    // report it as Kelo's own element.
    const SplitWindowProbe own = access_->probe({client_.midX(), client_.minY() - 5}, probe_.pid);
    EXPECT_EQ(own.window, std::nullopt);
    EXPECT_EQ(own.failure, "elemento do próprio Kelo");

    // A point near the screen's bottom-right corner, where no window lies, reaches only the root.
    // That gives no window, pid 0 and a fixed failure message.
    const SplitWindowProbe root = access_->probe({1900, 1060}, 1);
    EXPECT_EQ(root.window, std::nullopt);
    EXPECT_EQ(root.pid, 0);
    EXPECT_EQ(root.failure, "nenhuma AXWindow acima do elemento");
    const SplitWindowProbe outside = access_->probe({-4000, 99999}, 1);
    EXPECT_EQ(outside.failure, "nenhuma AXWindow acima do elemento");
}

// Each case writes _GTK_FRAME_EXTENTS on the client, then checks the reported position. It must
// shift by left and top only when the values fit. The other three cases are too wide for the
// client, beyond the signed 32-bit range, or together leave none of the client, so they expect no
// shift.
TEST_F(X11SplitWindowAccessTest, ExtentsAClientSetsAreUsedOnlyWhenTheyFit) {
    const SplitWindowID window = *probe_.window;
    const std::optional<Rect> frame = frameOf(window);
    ASSERT_TRUE(frame);
    struct Case {
        const char* value;
        Point shift;
    };
    for (const Case k : {Case{"10, 10, 12, 8", {10, 12}}, Case{"5000, 0, 0, 0", {0, 0}},
                         Case{"4294967295, 0, 0, 0", {0, 0}}, Case{"100, 100, 0, 0", {0, 0}}}) {
        SCOPED_TRACE(k.value);
        // Each xprop call replaces the property's previous value, so the cases do not accumulate.
        const auto set = runServing("xprop", {"-id", QString::number(window), "-f", "_GTK_FRAME_EXTENTS", "32c", "-set",
                                              "_GTK_FRAME_EXTENTS", k.value});
        ASSERT_TRUE(set.finished && set.exitCode == 0);
        EXPECT_EQ(access_->position(window), (Point{frame->minX() + k.shift.x, frame->minY() + k.shift.y}));
    }
}

TEST_F(X11SplitWindowAccessTest, ApplyMovesANormalAndAMaximisedWindowToTheFrame) {
    const SplitWindowID window = *probe_.window;
    const Rect target{100, 80, 600, 400};
    ASSERT_TRUE(access_->apply(target, window));
    const std::optional<Point> readBack = access_->position(window);
    ASSERT_TRUE(readBack) << "the manager answered the write";
    // The position read right after apply, paired with the target size, must already match the
    // target within a pixel. It must not wait for the window to settle.
    EXPECT_TRUE(near({*readBack, target.size}, target));
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameOf(window) && near(*frameOf(window), target); }))
        << text(frameOf(window));
    // The snap's last write asks for the frame the window already has: the
    // manager has nothing to answer, and the read-back must not wait for it.
    ASSERT_TRUE(access_->apply(target, window));
    const std::optional<Point> unchanged = access_->position(window);
    ASSERT_TRUE(unchanged) << "a write that changes nothing is read back at once";
    EXPECT_TRUE(near({*unchanged, target.size}, target));

    // Maximised by the manager, as a double click on the title bar would.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const auto atom = [c](const char* name) {
        auto* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    // In EWMH, the first data word 1 means add these states, and the last word 2 marks the request
    // as coming from a pager.
    message.data.data32[0] = 1;
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 2;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Asked again while it has not happened: openbox may drop a request that
    // comes while it still settles the previous move.
    bool maximised = false;
    for (int attempt = 0; attempt < 5 && !maximised; ++attempt) {
        // Sending the message to the root with the substructure redirect and notify masks is how
        // EWMH delivers state requests to the manager.
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c);
        maximised =
            testing::processEventsUntil([&] { return frameOf(window) && frameOf(window)->width() > 1000; }, 1000);
    }
    // The connection is closed before the assertion, because a failed ASSERT returns from the test
    // at once.
    xcb_disconnect(c);
    ASSERT_TRUE(maximised) << text(frameOf(window));

    const Rect half{0, 0, 960, 1080};
    // Applying a frame to a maximised window must end with exactly that frame and with the
    // maximised state cleared.
    ASSERT_TRUE(access_->apply(half, window));
    ASSERT_TRUE(testing::processEventsUntil([&] { return frameOf(window) && near(*frameOf(window), half); }))
        << text(frameOf(window));
    const auto state = runServing("xprop", {"-id", QString::number(window), "_NET_WM_STATE"});
    EXPECT_FALSE(state.output.contains("MAXIMIZED")) << state.output.constData();
}

TEST_F(X11SplitWindowAccessTest, AClosedWindowFailsQuietly) {
    const SplitWindowID window = *probe_.window;
    peer_.kill();
    peer_.waitForFinished(3000);
    // Waits until size reports nothing, which means the window is gone. After that, every query
    // and write must fail without error, and awaitMoveEnd must return instead of hanging.
    ASSERT_TRUE(testing::processEventsUntil([&] { return !access_->size(window); }));
    EXPECT_EQ(access_->position(window), std::nullopt);
    EXPECT_FALSE(access_->apply({0, 0, 500, 500}, window));
    EXPECT_EQ(access_->writeFrame({0, 0, 500, 500}, window), (SplitFrameWrite{false, false}));
    access_->awaitMoveEnd(window);
}

TEST_F(X11SplitWindowAccessTest, TheButtonIsReadFromThePointer) {
    EXPECT_FALSE(access_->isLeftButtonPressed());
    // xdotool presses the real pointer button, so isLeftButtonPressed is checked against the
    // server's pointer state.
    ASSERT_TRUE(testing::xdotool({"mousemove", "1500", "900", "mousedown", "1"}));
    EXPECT_TRUE(access_->isLeftButtonPressed());
    ASSERT_TRUE(testing::xdotool({"mouseup", "1"}));
    EXPECT_FALSE(access_->isLeftButtonPressed());
}

}  // namespace
}  // namespace kelo
