#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"

#include "Kelo/testing/X11Test.hpp"
#include "Kelo/testing/XvfbServer.hpp"

#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <xcb/xcb.h>

namespace kelo {
namespace {

using namespace X11AccessibilityAccess;
using namespace std::chrono_literals;

// The test main's server, which runs openbox.
SessionEnvironment x11Session(std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {
    return {std::move(display), "x11", ""};
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Connects, retrying while a server that has just started still refuses; kept
// open, the connection also holds a bare server steady.
xcb_connection_t* connectSteadily(const std::string& display) {
    for (int i = 0; i < 100; ++i) {
        xcb_connection_t* c = xcb_connect(display.c_str(), nullptr);
        if (!xcb_connection_has_error(c)) return c;
        xcb_disconnect(c);
        std::this_thread::sleep_for(20ms);
    }
    return nullptr;
}

TEST(X11AccessibilityAccessTest, SessionClassification) {
    EXPECT_EQ(classify({":0", "x11", ""}), SessionKind::x11);
    EXPECT_EQ(classify({":0", "tty", ""}), SessionKind::x11);  // startx from a console
    EXPECT_EQ(classify({":0", "", ""}), SessionKind::x11);
    EXPECT_EQ(classify({":0", "wayland", "wayland-0"}), SessionKind::wayland);  // XWayland is not enough
    EXPECT_EQ(classify({":0", "", "wayland-0"}), SessionKind::wayland);
    EXPECT_EQ(classify({":0", "x11", "wayland-0"}), SessionKind::x11);
    EXPECT_EQ(classify({"", "x11", ""}), SessionKind::none);

    // No X11 service for Kelo: the refusal, without a connection being tried.
    EXPECT_EQ(probe(SessionEnvironment{":0", "wayland", "wayland-0"}), AXProbeResult::apiDisabled());
    EXPECT_EQ(probe(SessionEnvironment{"", "", ""}), AXProbeResult::apiDisabled());
    EXPECT_FALSE(isTrusted({":0", "wayland", "wayland-0"}));
    EXPECT_FALSE(isTrusted({"", "", ""}));
}

TEST(X11AccessibilityAccessTest, UnreachableServerIsRefused) {
    EXPECT_EQ(probe(x11Session(":239")), AXProbeResult::apiDisabled());
    EXPECT_FALSE(isTrusted(x11Session(":239")));
}

TEST(X11AccessibilityAccessTest, WindowManagerAnswers) {
    KELO_REQUIRE_X11();
    EXPECT_EQ(probe(x11Session()), AXProbeResult::success());
    EXPECT_TRUE(isTrusted(x11Session()));  // Xvfb offers XTEST
}

TEST(X11AccessibilityAccessTest, WithoutAWindowManagerThereIsNoTarget) {
    KELO_REQUIRE_X11();
    testing::XvfbServer bare({.width = 640, .height = 480, .windowManager = false});
    ASSERT_TRUE(bare.running()) << bare.failure();
    xcb_connection_t* c = connectSteadily(bare.display());
    ASSERT_TRUE(c);
    EXPECT_EQ(probe(x11Session(bare.display())), AXProbeResult::noTarget());
    EXPECT_TRUE(isTrusted(x11Session(bare.display())));

    // A manager that died leaves its property behind, naming a window that is gone.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t gone = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, gone, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &gone);
    xcb_destroy_window(c, gone);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // sync
    EXPECT_EQ(probe(x11Session(bare.display())), AXProbeResult::noTarget());

    // A live check window that names itself is a manager that answers.
    const xcb_window_t alive = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, alive, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, alive, check, XCB_ATOM_WINDOW, 32, 1, &alive);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &alive);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    EXPECT_EQ(probe(x11Session(bare.display())), AXProbeResult::success());
    xcb_disconnect(c);
}

TEST(X11AccessibilityAccessTest, AStalledServerTimesOut) {
    KELO_REQUIRE_X11();
    testing::XvfbServer bare({.width = 640, .height = 480, .windowManager = false});
    ASSERT_TRUE(bare.running()) << bare.failure();
    xcb_connection_t* prober = connectSteadily(bare.display());
    xcb_connection_t* grabber = connectSteadily(bare.display());
    ASSERT_TRUE(prober && grabber);
    // While another client holds the server grab, our requests get no answer.
    xcb_grab_server(grabber);
    free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(probe(prober, 300ms), AXProbeResult::other(AXProbeResult::cannotCompleteCode));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 290ms);
    EXPECT_LT(took, 5s);  // bounded: the server never answered
    xcb_ungrab_server(grabber);
    xcb_flush(grabber);
    xcb_disconnect(grabber);
    xcb_disconnect(prober);
}

}  // namespace
}  // namespace kelo
