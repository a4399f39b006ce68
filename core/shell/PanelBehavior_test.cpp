#include "core/shell/PanelBehavior.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using O = OpenOrigin;
using P = PanelPhase;
using T = OpenTrigger;

TEST(PanelBehaviorTest, OpeningRules) {
    EXPECT_TRUE(PanelBehavior::shouldExpandOnMouseEnter(T::hover, P::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnMouseEnter(T::click, P::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnMouseEnter(T::hover, P::expanded));
    EXPECT_TRUE(PanelBehavior::shouldExpandOnClick(P::collapsed));
    EXPECT_FALSE(PanelBehavior::shouldExpandOnClick(P::expanded));
    EXPECT_TRUE(PanelBehavior::shouldTakeKeyOnExpand(O::shortcut));
    EXPECT_FALSE(PanelBehavior::shouldTakeKeyOnExpand(O::test));
}

TEST(PanelBehaviorTest, ClosingRulesTable) {
    struct Case {
        T trigger;
        O origin;
        bool isKey;
        bool onExit, onOutsideClick;
    };
    const Case cases[] = {
        {T::hover, O::hover, false, true, false}, {T::hover, O::click, false, true, true},
        {T::hover, O::hover, true, false, false}, {T::hover, O::shortcut, false, false, true},
        {T::hover, O::test, false, false, false}, {T::click, O::hover, false, false, true},
        {T::click, O::click, false, false, true}, {T::click, O::test, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelBehavior::shouldCollapseOnMouseExit(c.trigger, P::expanded, c.origin, c.isKey), c.onExit);
        EXPECT_EQ(PanelBehavior::shouldCollapseOnOutsideClick(c.trigger, P::expanded, c.origin), c.onOutsideClick);
        EXPECT_FALSE(PanelBehavior::shouldCollapseOnMouseExit(c.trigger, P::collapsed, c.origin, c.isKey));
        EXPECT_FALSE(PanelBehavior::shouldCollapseOnOutsideClick(c.trigger, P::collapsed, c.origin));
    }
}

TEST(PanelBehaviorTest, DelaysVisibilityAndWords) {
    EXPECT_EQ(PanelBehavior::exitDelay(ShellStyle::pill), 0.25);
    EXPECT_EQ(PanelBehavior::exitDelay(ShellStyle::notch), 0.4);
    EXPECT_TRUE(PanelBehavior::isShellVisible(true, true, false, true));
    EXPECT_FALSE(PanelBehavior::isShellVisible(true, true, false, false));
    EXPECT_TRUE(PanelBehavior::isShellVisible(false, true, false, false));
    EXPECT_FALSE(PanelBehavior::isShellVisible(false, false, true, false));
    EXPECT_TRUE(PanelBehavior::forcesVisible(O::test));
    EXPECT_FALSE(PanelBehavior::forcesVisible(O::click));
    EXPECT_EQ(PanelBehavior::originWord(O::test), "teste de 5 s");
    EXPECT_EQ(PanelBehavior::originWord(O::click), "clique");
}

}  // namespace
}  // namespace kelo
