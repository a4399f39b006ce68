/*
 * Runs X11ScreenReader on Qt's offscreen platform, which has no X11 interface and so no RandR.
 * Every screen must be numbered in order with the primary as 1, keep its Qt name, have a frame at
 * the origin with the primary's size and count as usable, and the online and display lists must
 * stay empty. A name that no screen has must map to no QScreen.
 */
#include "Kelo/platform/x11/X11ScreenReader.hpp"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>

namespace kelo {
namespace {

// The tests run on Qt's offscreen platform: no X server, so no RandR.
TEST(X11ScreenReaderTest, WithoutRandREveryScreenGetsANumberOfItsOwn) {
    const KeloScreenSnapshot snapshot = X11ScreenReader().snapshot();
    const auto screens = QGuiApplication::screens();
    ASSERT_EQ(snapshot.screens.size(), static_cast<std::size_t>(screens.size()));
    ASSERT_FALSE(snapshot.screens.empty());
    EXPECT_TRUE(snapshot.onlineDisplays.empty());
    EXPECT_TRUE(snapshot.displays.empty());

    const KeloScreen& main = snapshot.screens.front();
    // The primary is moved to the front and the counter starts at 1.
    EXPECT_EQ(main.displayID, 1u);
    EXPECT_EQ(main.platformName, QGuiApplication::primaryScreen()->name().toStdString());
    EXPECT_EQ(main.localizedName, main.platformName);
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(main.frame, (Rect{0, 0, static_cast<double>(geometry.width()), static_cast<double>(geometry.height())}));
    EXPECT_EQ(main.safeAreaInsets, EdgeInsets{});
    EXPECT_FALSE(main.auxiliaryTopLeftArea.has_value());
    EXPECT_EQ(toolkitScreen(main), QGuiApplication::primaryScreen());

    // Every such screen is usable: all count as active.
    EXPECT_EQ(KeloScreenDiscovery::usable(snapshot).screens.size(), snapshot.screens.size());
}

TEST(X11ScreenReaderTest, AScreenThatIsGoneHasNoToolkitScreen) {
    KeloScreen gone;
    gone.platformName = "HDMI-9";
    EXPECT_EQ(toolkitScreen(gone), nullptr);
}

}  // namespace
}  // namespace kelo
