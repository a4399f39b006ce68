// main() for GoogleTest programs that need a real X server: starts a private
// Xvfb with openbox, then the QApplication on Qt's xcb platform.
#include "Kelo/testing/HangWatch.hpp"
#include "Kelo/testing/XvfbServer.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    kelo::testing::watchForHangs(kelo::testing::defaultHangLimit);
    kelo::testing::XvfbServer server;
    if (!server.running()) {
        // Without an X server every test here skips itself (see KELO_X11_MISSING).
        setenv("KELO_X11_MISSING", server.failure().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        QApplication app(argc, argv);
        return RUN_ALL_TESTS();
    }
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
