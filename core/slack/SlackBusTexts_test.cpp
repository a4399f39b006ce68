#include "core/slack/SlackBusTexts.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SlackBusTextsTest, PlainStatesAsTheLogWritesThem) {
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::count(3, false)), "count(3, capped: false)");
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::count(120, true)), "count(120, capped: true)");
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::dot("\u2022")), "dot(\"\u2022\")");
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::readFailed(-25204)), "readFailed(code: -25204)");
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::noBadge()), "noBadge");
    EXPECT_EQ(SlackBusTexts::plainState(SlackBadgeState::slackNotInDock()), "slackNotInDock");
}

TEST(SlackBusTextsTest, TheAccessTextNamesTheBus) {
    EXPECT_EQ(SlackBusTexts::accessText(true, AXProbeResult::other(-25204), AccessibilityVerdict::workingUnverified),
              "barramento de sessão=sim; chamada real ao barramento=other(-25204); veredito: barramento de sessão "
              "conectado; chamada real não confirmada");
    EXPECT_EQ(SlackBusTexts::accessText(false, AXProbeResult::noTarget(), AccessibilityVerdict::notGranted),
              "barramento de sessão=não; chamada real ao barramento=noTarget; veredito: sem barramento de sessão "
              "para este processo");
}

TEST(SlackBusTextsTest, GuidanceOnlyWhereSomethingCanBeDone) {
    EXPECT_FALSE(SlackBusTexts::guidance(AccessibilityVerdict::working, true));
    EXPECT_FALSE(SlackBusTexts::guidance(AccessibilityVerdict::workingUnverified, true));
    EXPECT_FALSE(SlackBusTexts::guidance(AccessibilityVerdict::notGranted, false));
    EXPECT_TRUE(SlackBusTexts::guidance(AccessibilityVerdict::notGranted, true));
    EXPECT_TRUE(SlackBusTexts::guidance(AccessibilityVerdict::staleGrant, false));
    EXPECT_EQ(SlackBusTexts::needsAccessTitle(SlackBadgeState::needsAccessibility(), AccessibilityVerdict::staleGrant),
              "O barramento de sessão recusou o Kelo");
    EXPECT_EQ(SlackBusTexts::needsAccessTitle(SlackBadgeState::needsAccessibility(), AccessibilityVerdict::notGranted),
              SlackBadgeState::needsAccessibility().message());
}

}  // namespace
}  // namespace kelo
