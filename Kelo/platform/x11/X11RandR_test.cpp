#include "Kelo/platform/x11/X11RandR.hpp"
#include "Kelo/testing/XvfbServer.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace kelo {
namespace {

TEST(X11RandRTest, ReadsTheOutputsOfARealServer) {
    if (!testing::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server({1920, 1080, false});
    ASSERT_TRUE(server.running()) << server.failure();

    xcb_connection_t* c = xcb_connect(server.display().c_str(), nullptr);
    ASSERT_EQ(xcb_connection_has_error(c), 0);
    const std::uint32_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Whatever screen $DISPLAY names, a one-screen server answers with its only root.
    EXPECT_EQ(X11RandR::defaultRoot(c), root);
    const std::optional<RandRState> state = X11RandR::read(c, root);
    xcb_disconnect(c);

    ASSERT_TRUE(state.has_value());
    // Xvfb offers one output, lit at the full size, without an EDID.
    ASSERT_EQ(state->outputs.size(), 1u);
    const RandROutput& output = state->outputs.front();
    EXPECT_FALSE(output.name.empty());
    EXPECT_TRUE(output.connected);
    EXPECT_NE(output.crtc, 0u);
    EXPECT_EQ(output.bounds, (Rect{0, 0, 1920, 1080}));
    EXPECT_TRUE(output.edid.empty());
    EXPECT_EQ(RandRDisplays::onlineDisplays(*state), std::vector<std::uint32_t>{output.id});
    // Its RandR 1.5 monitor carries the output.
    ASSERT_EQ(state->monitors.size(), 1u);
    EXPECT_EQ(state->monitors.front().outputs, std::vector<std::uint32_t>{output.id});
    EXPECT_EQ(RandRDisplays::displayID(*state, state->monitors.front().name, {}), output.id);
}

TEST(X11RandRTest, NoConnectionGivesNothing) {
    EXPECT_FALSE(X11RandR::read(nullptr, 1).has_value());
}

}  // namespace
}  // namespace kelo
