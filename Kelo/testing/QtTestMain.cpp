// main() for GoogleTest programs that need a QApplication.
#include "Kelo/testing/HangWatch.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing tests (CTest discovery) must not need a display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    kelo::testing::watchForHangs(kelo::testing::defaultHangLimit);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
