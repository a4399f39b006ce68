/*
 * Tests the y-up to window-server flip, the edge-by-edge cover rule with its tolerance, and the
 * mapping from covered screens to their keys. The expected rectangles are already in window-server
 * coordinates.
 */
#include "core/shell/FullScreenDetector.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Two process identifiers: one for the frontmost application and one for any other.
constexpr std::int32_t kFront = 501;
constexpr std::int32_t kOther = 777;

TEST(ScreenCoordinateConverterTest, FlipsAroundTheMainScreensHeight) {
    struct Case {
        Rect screenSpace;
        Rect windowServer;
    };
    // A screen at y-up 982 with height 1080 maps to 982−2062 = −1080. {−1280, −200, 1280, 1024}
    // has maxY 824, which maps to 158.
    const Case cases[] = {
        {{0, 0, 1512, 982}, {0, 0, 1512, 982}},  // the main screen itself
        {{0, 982, 1920, 1080}, {0, -1080, 1920, 1080}},  // a screen above it
        {{-1280, -200, 1280, 1024}, {-1280, 158, 1280, 1024}},
        {{100, 900, 50, 20}, {100, 62, 50, 20}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenCoordinateConverter::cgRect(c.screenSpace, 982), c.windowServer) << description(c.screenSpace);
    }
}

TEST(FullScreenDetectorTest, WindowMustBeTheFrontmostsInLayerZeroAndCoverEveryEdge) {
    const Rect screen{0, 0, 1512, 982};
    struct Case {
        const char* name;
        WindowSample window;
        bool expected;
    };
    const Case cases[] = {
        {"exact cover", {kFront, 0, screen}, true},
        {"misses each edge by 2", {kFront, 0, {2, 2, 1508, 978}}, true},
        {"misses the left edge by 3", {kFront, 0, {3, 0, 1509, 982}}, false},
        {"misses the right edge by 3", {kFront, 0, {0, 0, 1509, 982}}, false},
        {"misses the top by 3", {kFront, 0, {0, 3, 1512, 979}}, false},
        {"misses the bottom by 3", {kFront, 0, {0, 0, 1512, 979}}, false},
        {"larger than the screen", {kFront, 0, {-10, -10, 1600, 1100}}, true},
        {"another layer (overlay)", {kFront, 25, screen}, false},
        {"a background application", {kOther, 0, screen}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FullScreenDetector::isFullScreen({c.window}, kFront, screen, 2), c.expected) << c.name;
    }
    // Without a frontmost process even an exact cover fails, and with no windows nothing covers.
    EXPECT_FALSE(FullScreenDetector::isFullScreen({{kFront, 0, screen}}, std::nullopt, screen, 2));
    EXPECT_FALSE(FullScreenDetector::isFullScreen({}, kFront, screen, 2));
    // One covering window among others is enough.
    EXPECT_TRUE(FullScreenDetector::isFullScreen({{kOther, 0, screen}, {kFront, 3, screen}, {kFront, 0, screen}},
                                                 kFront, screen, 2));
}

TEST(FullScreenDetectorTest, CoveredKeysNamesOnlyTheScreensTheFrontmostCovers) {
    // Main screen 1512x982; a second one above it, 1920x1080, at y-up (0, 982).
    const std::vector<Rect> screens{{0, 0, 1512, 982}, {0, 982, 1920, 1080}};
    const std::vector<std::string> keys{"main#0-0-0", "top#1-2-3"};
    // onTop is the second screen after the flip, so it covers only that screen.
    const WindowSample onTop{kFront, 0, {0, -1080, 1920, 1080}};
    const WindowSample onMain{kFront, 0, {0, 0, 1512, 982}};

    EXPECT_EQ(FullScreenDetector::coveredKeys({onTop}, kFront, screens, keys, 982),
              (std::set<std::string>{"top#1-2-3"}));
    EXPECT_EQ(FullScreenDetector::coveredKeys({onMain, onTop}, kFront, screens, keys, 982),
              (std::set<std::string>{"main#0-0-0", "top#1-2-3"}));
    EXPECT_TRUE(FullScreenDetector::coveredKeys({onTop}, kOther, screens, keys, 982).empty());
    // A screen without a key is never reported.
    EXPECT_TRUE(FullScreenDetector::coveredKeys({onTop}, kFront, screens, {"main#0-0-0"}, 982).empty());
}

}  // namespace
}  // namespace kelo
