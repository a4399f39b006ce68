/*
 * Tests the focus sequence through a real SettingsNavigation, and also the navigation's own
 * signalling and tab table. The fixture connects focusOptionChanged to schedule the way the window
 * does. Each test then calls request and moves a ManualScheduler's clock by hand, checking which
 * scrolls were asked for and whether the focus was cleared. Times are checked a hundredth of a
 * second either side of each step: 0.3 s for the scroll and 2.5 s for the clear.
 */
#include "Kelo/settings/SettingsFocusSequence.hpp"

#include "core/support/Scheduler.hpp"
#include "Kelo/settings/SettingsNavigation.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

using ID = KeloSettingsOptionID;

// The navigation, the sequence the window runs on it, and the scrolls it asked for.
class SettingsFocusSequenceTest : public ::testing::Test {
protected:
    // Every setFocusOption reaches schedule, a manual clear to nullopt included. sequence_ already
    // exists here because members are initialised before the constructor body runs.
    SettingsFocusSequenceTest() {
        QObject::connect(&navigation_, &SettingsNavigation::focusOptionChanged,
                         [this](std::optional<ID> option) { sequence_.schedule(option); });
    }

    void request(std::optional<ID> option) { navigation_.setFocusOption(option); }

    // Declared before sequence_, which keeps references to the scheduler and navigation and whose
    // callbacks read reduceMotion_ and scrolls_, so all of them exist first.
    ManualScheduler scheduler_;
    SettingsNavigation navigation_;
    bool reduceMotion_ = false;
    std::vector<std::string> scrolls_;
    SettingsFocusSequence sequence_{scheduler_, navigation_,
                                    [this](ID option, bool animated) {
                                        // Records each scroll as the option's name plus how it
                                        // moved, e.g. "lyrics animated" or "lyrics jump".
                                        scrolls_.push_back(std::string(toString(option)) +
                                                           (animated ? " animated" : " jump"));
                                    },
                                    [this] { return reduceMotion_; }};
};

TEST_F(SettingsFocusSequenceTest, ScrollsAfterAMomentAndWithdrawsTheRequestLater) {
    request(ID::lyrics);
    // 0.29 s is just short of the 0.3 s scroll delay, and the next 0.01 s reaches it.
    scheduler_.advance(0.29);
    EXPECT_TRUE(scrolls_.empty());
    scheduler_.advance(0.01);
    EXPECT_EQ(scrolls_, std::vector<std::string>{"lyrics animated"});
    // 0.3 + 2.19 = 2.49 s after the request the focus is still set; 0.01 s more reaches 2.5 s and
    // clears it.
    scheduler_.advance(2.19);
    EXPECT_EQ(navigation_.focusOption(), ID::lyrics);
    scheduler_.advance(0.01);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    EXPECT_FALSE(sequence_.isRunning());
    // Nothing is left queued once the sequence has cleared the focus.
    EXPECT_EQ(scheduler_.pendingCount(), 0u);
}

TEST_F(SettingsFocusSequenceTest, ASecondOptionTakesOverTheFirstsSequence) {
    request(ID::lyrics);
    // At 0.2 s lyrics has not scrolled yet, so backup's request cancels that pending scroll.
    scheduler_.advance(0.2);
    request(ID::backup);
    scheduler_.advance(3);
    // A's scroll never ran, and A's last step did not clear B.
    EXPECT_EQ(scrolls_, std::vector<std::string>{"backup animated"});
    EXPECT_EQ(navigation_.focusOption(), std::nullopt) << "B's own sequence cleared it";

    // B arriving after A has scrolled: A's clearing step is void too.
    scrolls_.clear();
    request(ID::lyrics);
    // Lyrics scrolls at 0.3 s and backup arrives at 1 s, so backup's clear is due at 3.5 s, while
    // lyrics' would have come at 2.5 s.
    scheduler_.advance(1);
    request(ID::backup);
    scheduler_.advance(1.6);  // past A's 2.5 s
    EXPECT_EQ(navigation_.focusOption(), ID::backup);
    // 1 + 1.6 + 0.9 = 3.5 s, exactly 2.5 s after backup's request.
    scheduler_.advance(0.9);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    EXPECT_EQ(scrolls_, (std::vector<std::string>{"lyrics animated", "backup animated"}));
}

TEST_F(SettingsFocusSequenceTest, TheSameOptionTwiceRestartsTheWait) {
    request(ID::felpo);
    scheduler_.advance(2);
    // The same value again is still a new request, because setFocusOption signals every
    // assignment. A second scroll follows, and the first clear, due at 2.5 s, is cancelled.
    request(ID::felpo);
    scheduler_.advance(2.4);  // 4.4 s after the first, 2.4 s after the second
    EXPECT_EQ(navigation_.focusOption(), ID::felpo);
    scheduler_.advance(0.1);
    EXPECT_EQ(navigation_.focusOption(), std::nullopt);
    EXPECT_EQ(scrolls_, (std::vector<std::string>{"felpo animated", "felpo animated"}));
}

TEST_F(SettingsFocusSequenceTest, AManualClearStillScrollsButClearsNothingLater) {
    request(ID::loginItem);
    scheduler_.advance(0.1);
    // A request of none does not cancel the running sequence, so the scroll due at 0.3 s still
    // happens.
    request(std::nullopt);
    scheduler_.advance(0.2);
    EXPECT_EQ(scrolls_, std::vector<std::string>{"loginItem animated"});
    // Another option set by hand after the scroll is not the sequence's to clear.
    navigation_.blockSignals(true);
    navigation_.setFocusOption(ID::backup);
    navigation_.blockSignals(false);
    scheduler_.advance(3);
    EXPECT_EQ(navigation_.focusOption(), ID::backup);
}

TEST_F(SettingsFocusSequenceTest, ReduceMotionIsReadWhenAskedAndTheScrollJumps) {
    reduceMotion_ = true;
    request(ID::surfaceStyle);
    reduceMotion_ = false;  // changing it afterwards does not change this request
    // The value read at the request decides, so the scroll jumps.
    scheduler_.advance(0.3);
    EXPECT_EQ(scrolls_, std::vector<std::string>{"surfaceStyle jump"});
}

TEST_F(SettingsFocusSequenceTest, StepsLeftBehindByAGoneWindowDoNothing) {
    // A scheduler of its own, which outlives the sequence built in the block below.
    ManualScheduler scheduler;
    int scrolls = 0;
    {
        SettingsFocusSequence gone(
            scheduler, navigation_, [&](ID, bool) { ++scrolls; }, nullptr);
        // The focus is set without a signal so that the fixture's sequence_ schedules nothing;
        // only gone has steps queued.
        navigation_.blockSignals(true);
        navigation_.setFocusOption(ID::feedback);
        navigation_.blockSignals(false);
        gone.schedule(ID::feedback);
    }
    // Both the scroll and the clear come due after gone was destroyed. Neither runs, so the focus
    // stays.
    scheduler.advance(3);
    EXPECT_EQ(scrolls, 0);
    EXPECT_EQ(navigation_.focusOption(), ID::feedback);
}

TEST(SettingsNavigationTest, EveryAssignmentIsHeardEvenOfTheSameValue) {
    SettingsNavigation navigation;
    int changes = 0, tabs = 0, debug = 0, guide = 0, safari = 0, focus = 0;
    QObject::connect(&navigation, &SettingsNavigation::changed, [&] { ++changes; });
    QObject::connect(&navigation, &SettingsNavigation::tabChanged, [&] { ++tabs; });
    QObject::connect(&navigation, &SettingsNavigation::showDebugChanged, [&] { ++debug; });
    QObject::connect(&navigation, &SettingsNavigation::showPermissionGuideChanged, [&] { ++guide; });
    QObject::connect(&navigation, &SettingsNavigation::openSafariOptInChanged, [&] { ++safari; });
    QObject::connect(&navigation, &SettingsNavigation::focusOptionChanged, [&] { ++focus; });
    EXPECT_EQ(navigation.tab(), SettingsTab::general);
    EXPECT_FALSE(navigation.showDebug() || navigation.showPermissionGuide() || navigation.openSafariOptIn());
    EXPECT_EQ(navigation.focusOption(), std::nullopt);
    // Five setters, each called twice with the value it already holds.
    for (int i = 0; i < 2; ++i) {
        navigation.setTab(SettingsTab::general);
        navigation.setShowDebug(false);
        navigation.setShowPermissionGuide(false);
        navigation.setOpenSafariOptIn(false);
        navigation.setFocusOption(std::nullopt);
    }
    // Each specific signal fires twice, and changed fires once per assignment: 5 setters × 2
    // rounds = 10.
    EXPECT_EQ((std::vector<int>{tabs, debug, guide, safari, focus, changes}), (std::vector<int>{2, 2, 2, 2, 2, 10}));
}

TEST(SettingsNavigationTest, TabsKeepTheCatalogsNamesInTheSidebarsOrder) {
    const auto tabs = settingsTabs();
    // Checks the sidebar table against the catalog's tab list, index by index.
    ASSERT_EQ(tabs.size(), allKeloSettingsTabs.size());
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].rawValue, toString(allKeloSettingsTabs[i]));
        EXPECT_EQ(tabs[i].title, title(allKeloSettingsTabs[i]));
        EXPECT_EQ(settingsTabFromString(tabs[i].rawValue), tabs[i].tab);
        // info returns a reference into the same table, not a copy.
        EXPECT_EQ(&info(tabs[i].tab), &tabs[i]);
    }
    EXPECT_EQ(info(SettingsTab::modules).symbol, "square.grid.2x2");
    EXPECT_EQ(info(SettingsTab::feedback).symbol, "bubble.left.and.text.bubble.right");
    // An unknown raw value gives no tab rather than a default.
    EXPECT_EQ(settingsTabFromString(""), std::nullopt);
}

}  // namespace
}  // namespace kelo
