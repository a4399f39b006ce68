/*
 * Table-checks the opening and closing rules, then the exit delays, how visibility flags take
 * precedence and the origin words.
 */
#include "core/shell/PanelBehavior.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Origin = OpenOrigin;
using Phase = PanelPhase;
using Trigger = OpenTrigger;

TEST(PanelBehaviorTest, OpeningRules) {
    EXPECT_TRUE(PanelBehavior::shouldExpandOnMouseEnter(Trigger::hover, Phase::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnMouseEnter(Trigger::click, Phase::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnMouseEnter(Trigger::hover, Phase::expanded));
    EXPECT_TRUE(PanelBehavior::shouldExpandOnClick(Phase::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnClick(Phase::expanded));
    EXPECT_TRUE(PanelBehavior::shouldTakeKeyOnExpand(Origin::shortcut));
    EXPECT_FALSE(PanelBehavior::shouldTakeKeyOnExpand(Origin::test));
}

TEST(PanelBehaviorTest, ClosingRulesTable) {
    // Each row gives the expected result for pointer exit and for outside click while the panel is
    // expanded.
    struct Case {
        Trigger trigger;
        Origin origin;
        bool isKey;
        bool onExit, onOutsideClick;
    };
    // For example, a hover trigger with a shortcut origin gives no close on exit, because the
    // origin is neither hover nor click. It does close on an outside click, because the origin is
    // shortcut.
    const Case cases[] = {
        {Trigger::hover, Origin::hover, false, true, false}, {Trigger::hover, Origin::click, false, true, true},
        {Trigger::hover, Origin::hover, true, false, false}, {Trigger::hover, Origin::shortcut, false, false, true},
        {Trigger::hover, Origin::test, false, false, false}, {Trigger::click, Origin::hover, false, false, true},
        {Trigger::click, Origin::click, false, false, true}, {Trigger::click, Origin::test, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelBehavior::shouldCollapseOnMouseExit(c.trigger, Phase::expanded, c.origin, c.isKey), c.onExit);
        EXPECT_EQ(PanelBehavior::shouldCollapseOnOutsideClick(c.trigger, Phase::expanded, c.origin), c.onOutsideClick);
        // While collapsed, neither closing rule fires for any row.
        EXPECT_FALSE(PanelBehavior::shouldCollapseOnMouseExit(c.trigger, Phase::collapsed, c.origin, c.isKey));
        EXPECT_FALSE(PanelBehavior::shouldCollapseOnOutsideClick(c.trigger, Phase::collapsed, c.origin));
    }
}

TEST(PanelBehaviorTest, DelaysVisibilityAndWords) {
    EXPECT_EQ(PanelBehavior::exitDelay(ShellStyle::pill), 0.25);
    EXPECT_EQ(PanelBehavior::exitDelay(ShellStyle::notch), 0.4);
    // Forced open wins even when hidden for full screen.
    EXPECT_TRUE(PanelBehavior::isShellVisible(true, true, false, true));
    // Hiding in full screen applies only when the screen is full screen and nothing forces the
    // shell open.
    EXPECT_FALSE(PanelBehavior::isShellVisible(true, true, false, false));
    // Full screen alone does not hide the shell when the preference is off.
    EXPECT_TRUE(PanelBehavior::isShellVisible(false, true, false, false));
    // The user's own hiding applies even outside full screen.
    EXPECT_FALSE(PanelBehavior::isShellVisible(false, false, true, false));
    EXPECT_TRUE(PanelBehavior::forcesVisible(Origin::test));
    EXPECT_FALSE(PanelBehavior::forcesVisible(Origin::click));
    EXPECT_EQ(PanelBehavior::originWord(Origin::test), "teste de 5 s");
    EXPECT_EQ(PanelBehavior::originWord(Origin::click), "clique");
}

}  // namespace
}  // namespace kelo
