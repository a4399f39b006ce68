/*
 * GoogleTest cases for the Home look: the corner limit on shortcut lists, visibility across all
 * four module combinations, and the heights derived from the constants.
 */
#include "core/home/KeloHomeBento.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Builds count shortcuts with distinct ids and no link, so equality compares whole lists.
std::vector<KeloShortcut> shortcuts(int count) {
    std::vector<KeloShortcut> list;
    for (int i = 0; i < count; ++i) list.push_back({"user-" + std::to_string(i), "T", "link", std::nullopt, {}});
    return list;
}

TEST(KeloHomeBentoTest, CornerShortcutsShowAtMostThree) {
    for (const int count : {0, 1, 2, 3}) EXPECT_EQ(KeloHomeBento::cornerShortcuts(shortcuts(count)), shortcuts(count));
    // Four and ten both come back as the first three.
    EXPECT_EQ(KeloHomeBento::cornerShortcuts(shortcuts(4)), shortcuts(3));
    EXPECT_EQ(KeloHomeBento::cornerShortcuts(shortcuts(10)), shortcuts(3));
}

TEST(KeloHomeBentoTest, VisibilityFollowsTheTwoModules) {
    const struct {
        bool music;
        bool clipboard;
        HomeBentoVisibility visibility;
        bool fullWidth;
    } cases[] = {
        {true, true, {true, true, false}, false},
        {false, true, {false, true, true}, false},
        {true, false, {true, false, false}, true},
        {false, false, {false, false, true}, true},
    };
    // Full width follows the clipboard switch alone, whatever the music switch is.
    for (const auto& c : cases) {
        const auto v = HomeBentoVisibility::resolve(c.music, c.clipboard);
        EXPECT_EQ(v, c.visibility) << c.music << c.clipboard;
        EXPECT_EQ(v.shortcutsFullWidth(), c.fullWidth);
    }
}

TEST(KeloHomeBentoTest, WorkedOutHeights) {
    EXPECT_EQ(KeloHomeBento::playerMinHeight, 200);
    // 1.25 × (11 + 15 + 11) = 46.25, plus two 2-point spacings, gives 50.25.
    EXPECT_DOUBLE_EQ(KeloHomeBento::lyricStackHeight, 50.25);
    EXPECT_DOUBLE_EQ(KeloHomeBento::lyricsTileTextHeight, 52.25);
    // 68 + 8 + 19 + 15 + 9 + 22 + 4 + 28 + 2 × 12 = 197; dropping the cover and its spacer leaves
    // 121.
    EXPECT_DOUBLE_EQ(KeloHomeBento::playerContentHeight, 197);
    EXPECT_DOUBLE_EQ(KeloHomeBento::playerContentHeightWithArt, 121);
    // The highlighted tile reaches 0.15 fill and 0.2 stroke.
    EXPECT_DOUBLE_EQ(KeloHomeBento::tileFillOpacity + KeloHomeBento::tileFillHighlight, 0.15);
    EXPECT_DOUBLE_EQ(KeloHomeBento::tileStrokeOpacity + KeloHomeBento::tileStrokeHighlight, 0.2);
}

}  // namespace
}  // namespace kelo
