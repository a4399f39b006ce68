#include "core/app/KeloAccessibilityCard.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Card = KeloAccessibilityCard;
using E = Card::Evidence;

TEST(KeloAccessibilityCardTest, EvidenceFollowsTheVerdictSplit) {
    EXPECT_EQ(Card::classify(false, AXProbeResult::success()), E::positive);
    EXPECT_EQ(Card::classify(true, AXProbeResult::apiDisabled()), E::staleGrant);
    EXPECT_EQ(Card::classify(true, AXProbeResult::noTarget()), E::positive);  // no window manager: not counted
    EXPECT_EQ(Card::classify(true, AXProbeResult::other(-25204)), E::positive);
    EXPECT_EQ(Card::classify(false, AXProbeResult::noTarget()), E::negative);
    EXPECT_EQ(Card::classify(false, AXProbeResult::apiDisabled()), E::negative);
}

TEST(KeloAccessibilityCardTest, ThreeSpacedRefusalsAfterTheLaunchDelayShowTheCard) {
    Card card(100, false);
    EXPECT_EQ(card.nextCheckDelay(100), 2.0);
    // Inside the launch delay: remembered, not counted, and the next check waits out the delay.
    EXPECT_EQ(card.record(E::negative, 101), std::nullopt);
    EXPECT_EQ(card.lastEvidence, E::negative);
    EXPECT_EQ(card.consecutiveNegatives, 0);
    EXPECT_DOUBLE_EQ(*card.nextCheckDelay(101.5), 0.5);

    EXPECT_EQ(card.record(E::negative, 102), std::nullopt);
    EXPECT_EQ(card.nextCheckDelay(102), 1.0);
    // Too close to the last counted check: not counted, but still the last evidence.
    EXPECT_EQ(card.record(E::staleGrant, 102.5), std::nullopt);
    EXPECT_EQ(card.consecutiveNegatives, 1);
    EXPECT_EQ(card.lastEvidence, E::staleGrant);
    EXPECT_EQ(card.record(E::negative, 103), std::nullopt);
    EXPECT_EQ(card.record(E::negative, 104), Card::Transition::shown);
    EXPECT_TRUE(card.isVisible);
    EXPECT_EQ(card.record(E::negative, 105), std::nullopt);  // already visible
    EXPECT_EQ(card.nextCheckDelay(105), 10.0);
    EXPECT_EQ(card.copy(105), Card::Copy::enable);

    // The first success hides it and clears every counter, the click too.
    card.noteClick(106);
    EXPECT_EQ(card.record(E::positive, 107), Card::Transition::hidden);
    EXPECT_EQ(card, [] {
        Card expected(100, false);
        expected.lastEvidence = E::positive;
        return expected;
    }());
    EXPECT_EQ(card.nextCheckDelay(107), std::nullopt);  // quiet
}

TEST(KeloAccessibilityCardTest, PositiveWhileHiddenResetsWithoutTransition) {
    Card card(0, false);
    card.record(E::negative, 2);
    card.record(E::negative, 3);
    EXPECT_EQ(card.record(E::positive, 4), std::nullopt);
    EXPECT_EQ(card.consecutiveNegatives, 0);
    EXPECT_EQ(card.lastCountedAt, std::nullopt);
    // A positive answer inside the launch delay does not hold the schedule back.
    Card early(0, false);
    early.record(E::positive, 0.5);
    EXPECT_EQ(early.nextCheckDelay(0.5), std::nullopt);
}

TEST(KeloAccessibilityCardTest, CopyTurnsToReAdd) {
    // Three stale grants in a row show the card with the re-add text from the start.
    Card stale(0, false);
    for (double t : {2.0, 3.0, 4.0}) stale.record(E::staleGrant, t);
    EXPECT_TRUE(stale.isVisible);
    EXPECT_EQ(stale.copy(4), Card::Copy::reAdd);
    // A plain refusal in between restarts the stale count.
    Card mixed(0, false);
    for (auto [e, t] : std::initializer_list<std::pair<E, double>>{
             {E::staleGrant, 2}, {E::negative, 3}, {E::staleGrant, 4}, {E::staleGrant, 5}}) {
        mixed.record(e, t);
    }
    EXPECT_EQ(mixed.consecutiveStale, 2);
    EXPECT_EQ(mixed.copy(5), Card::Copy::enable);

    Card resigned(0, true);
    for (double t : {2.0, 3.0}) resigned.record(E::negative, t);
    EXPECT_EQ(resigned.copy(3), Card::Copy::enable);
    resigned.record(E::negative, 4);
    EXPECT_EQ(resigned.copy(4), Card::Copy::reAdd);

    // After a click: three counted refusals since it, and at least 8 s gone.
    Card clicked(0, false);
    clicked.noteClick(10);
    EXPECT_EQ(clicked.nextCheckDelay(10), 0.0);  // no evidence yet: check at once
    clicked.record(E::negative, 11.5);
    EXPECT_EQ(clicked.nextCheckDelay(11.5), 1.5);
    for (double t : {13.0, 14.5}) clicked.record(E::negative, t);
    EXPECT_EQ(clicked.negativesSinceClick, 3);
    EXPECT_EQ(clicked.copy(17.9), Card::Copy::enable);
    EXPECT_EQ(clicked.copy(18), Card::Copy::reAdd);
    EXPECT_EQ(clicked.nextCheckDelay(69.9), 1.5);
    EXPECT_EQ(clicked.nextCheckDelay(70), 10.0);  // the fast cadence ends; the card is visible
    EXPECT_EQ(toString(Card::Reason::panelOpened), "panelOpened");
    EXPECT_EQ(toString(E::staleGrant), "staleGrant");
}

}  // namespace
}  // namespace kelo
