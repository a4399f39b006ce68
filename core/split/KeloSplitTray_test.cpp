#include "core/split/KeloSplitHysteresis.hpp"
#include "core/split/KeloSplitTray.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// The anchor of a 1512 × 982 screen without a notch, and its tray.
constexpr Rect kAnchor{656, 958, 200, 24};
const Rect kTray = KeloSplitTray::frame(kAnchor);

TEST(KeloSplitTrayTest, TrayAndThumbnailFramesHangFromTheAnchor) {
    EXPECT_EQ(KeloSplitTray::width, 740);
    EXPECT_EQ(KeloSplitTray::height(24), 174);
    EXPECT_EQ(kTray, (Rect{386, 808, 740, 174}));
    const auto thumbs = KeloSplitTray::thumbnailFrames(kTray, 24);
    const double xs[] = {426, 596, 766, 936};
    for (std::size_t i = 0; i < thumbs.size(); ++i) { EXPECT_EQ(thumbs[i], (Rect{xs[i], 854, 150, 94})) << i; }
    // The tray's x is rounded; its height follows the anchor's.
    EXPECT_EQ(KeloSplitTray::frame(Rect{100.3, 950, 180.4, 32}), (Rect{-180, 800, 740, 182}));
}

TEST(KeloSplitTrayTest, HitTestTakesTheLabelAndTheSlop) {
    const auto thumbs = KeloSplitTray::thumbnailFrames(kTray, 24);
    const Rect right = thumbs[1];
    struct Case {
        Point point;
        std::optional<KeloSplitLayout> expected;
    };
    const Case cases[] = {
        {{right.midX(), right.midY()}, KeloSplitLayout::rightHalf},
        // 30 below the bottom edge: inside the label area plus slop (34); 35 below: nothing.
        {{right.midX(), right.minY() - 30}, KeloSplitLayout::rightHalf},
        {{right.midX(), right.minY() - 35}, std::nullopt},
        // The slop above the card, up to but not on its far edge.
        {{right.midX(), right.maxY() + 9.9}, KeloSplitLayout::rightHalf},
        {{right.midX(), right.maxY() + 10}, std::nullopt},
        // Neighbours touch between the cards: the shared edge belongs to the right-hand one.
        {{right.minX() - 10, right.midY()}, KeloSplitLayout::rightHalf},
        {{right.minX() - 10.1, right.midY()}, KeloSplitLayout::leftHalf},
        {{thumbs[3].maxX() + 9, thumbs[3].midY()}, KeloSplitLayout::centered},
        {{thumbs[0].minX() - 11, thumbs[0].midY()}, std::nullopt},
        {{thumbs[2].midX(), thumbs[2].midY()}, KeloSplitLayout::maximize},
        // The anchor strip at the top of the tray hovers nothing.
        {{kAnchor.midX(), kAnchor.midY()}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeloSplitTray::hitTest(c.point, kTray, 24), c.expected) << c.point.x << ", " << c.point.y;
    }
}

TEST(KeloSplitHysteresisTest, EntersNearTheAnchorLeavesFarFromTheTray) {
    EXPECT_EQ(KeloSplitHysteresis::enterZone(kAnchor), (Rect{576, 898, 360, 124}));
    EXPECT_EQ(KeloSplitHysteresis::exitZone(kTray), (Rect{326, 738, 860, 284}));

    KeloSplitHysteresis h;
    // 65 below the anchor is outside the enter zone (60).
    EXPECT_FALSE(h.update({kAnchor.midX(), kAnchor.minY() - 65}, kAnchor, kTray));
    EXPECT_FALSE(h.isActive);
    // 80 beyond the side at the anchor's height enters (minimum edge inside); 40 above the top does not.
    EXPECT_FALSE(h.update({kAnchor.midX(), kAnchor.maxY() + 40}, kAnchor, kTray));
    EXPECT_TRUE(h.update({kAnchor.minX() - 80, kAnchor.midY()}, kAnchor, kTray));
    // Once in, 65 below the tray keeps it; 75 below ends it.
    EXPECT_TRUE(h.update({kTray.midX(), kTray.minY() - 65}, kAnchor, kTray));
    EXPECT_FALSE(h.update({kTray.midX(), kTray.minY() - 75}, kAnchor, kTray));
    EXPECT_FALSE(h.isActive);
    // And it takes the small zone again to come back.
    EXPECT_FALSE(h.update({kTray.midX(), kTray.minY() - 65}, kAnchor, kTray));
    EXPECT_TRUE(h.update({kAnchor.midX(), kAnchor.midY()}, kAnchor, kTray));
    h.reset();
    EXPECT_EQ(h, KeloSplitHysteresis{});
}

}  // namespace
}  // namespace kelo
