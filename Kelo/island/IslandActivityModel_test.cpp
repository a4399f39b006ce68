/*
 * Tests the activity model's coalescing of announcements, its change-only publishing, the music
 * flag rules, gating by module switches and what happens to a queued refresh when the model is
 * destroyed. The fixture wires a model with no feature sources to a music fixture and records
 * every published activity. runLoopTurn processes pending events once, which is when queued
 * refreshes run.
 */
#include "Kelo/island/IslandActivityModel.hpp"

#include "Kelo/island/testing/IslandTestSupport.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace kelo {
namespace {

class IslandActivityModelTest : public ::testing::Test {
protected:
    IslandActivityModelTest() {
        // Records every callback call so tests can count publications and inspect what was
        // published.
        island_.onActivityChanged = [this](const IslandActivity& activity) { published_.push_back(activity); };
    }

    static void runLoopTurn() { QCoreApplication::processEvents(); }

    testing::MusicFixture fixture_;
    // Declared after fixture_, so the music model and registry it refers to are built before it
    // and destroyed after it.
    IslandActivityModel island_{fixture_.music, nullptr, nullptr, nullptr, fixture_.registry};
    std::vector<IslandActivity> published_;
};

TEST_F(IslandActivityModelTest, ManyAnnouncementsInOneTurnGiveOneRefresh) {
    for (int i = 0; i < 20; ++i) {
        // Alternates paused and playing. The last pass (i = 19) is odd and so playing, which is
        // why the single refresh sees musicPlaying true.
        fixture_.play("com.spotify.client", i % 2 == 0 ? MediaPlaybackState::paused : MediaPlaybackState::playing);
        fixture_.setTrack("Faixa " + std::to_string(i));
        fixture_.music.setArtworkDownloadEnabled(i % 2 == 0);
    }
    // Nothing is read inside the announcements; one refresh is queued.
    EXPECT_TRUE(island_.isRefreshPending());
    EXPECT_TRUE(island_.activity().isIdle());
    EXPECT_TRUE(published_.empty());

    runLoopTurn();
    EXPECT_FALSE(island_.isRefreshPending());
    ASSERT_EQ(published_.size(), 1u);  // had each announcement refreshed, the flag would have flipped 20 times
    EXPECT_TRUE(published_[0].musicPlaying);
    EXPECT_EQ(island_.activity(), published_[0]);
}

TEST_F(IslandActivityModelTest, TheSameFlagsPublishNothing) {
    fixture_.play();
    runLoopTurn();
    ASSERT_EQ(published_.size(), 1u);
    int announced = 0;
    QObject::connect(&island_, &IslandActivityModel::activityChanged, [&] { ++announced; });
    fixture_.setTrack("Outra faixa");  // still playing
    runLoopTurn();
    // A direct refresh also compares against the stored activity, so it publishes nothing either.
    island_.refresh();
    EXPECT_EQ(published_.size(), 1u);
    EXPECT_EQ(announced, 0);
}

TEST_F(IslandActivityModelTest, MusicFollowsThePrimarySourceAndTheModuleSwitch) {
    fixture_.play();
    island_.refresh();
    EXPECT_TRUE(island_.activity().musicPlaying);

    // Disabling the module clears the flag even though the primary source still plays.
    fixture_.registry.setEnabled(false, "musica");
    island_.refresh();
    EXPECT_FALSE(island_.activity().musicPlaying);
    fixture_.registry.setEnabled(true, "musica");
    island_.refresh();
    EXPECT_TRUE(island_.activity().musicPlaying);

    // The playing source is no longer the primary one.
    fixture_.music.sources().setList(
        MediaSourceList{{testing::MusicFixture::source("com.apple.Music", MediaPlaybackState::paused),
                         testing::MusicFixture::source("com.spotify.client", MediaPlaybackState::playing)},
                        true});
    island_.refresh();
    EXPECT_FALSE(island_.activity().musicPlaying);

    // An empty list has no primary source, so the flag stays false.
    fixture_.music.sources().setList({});
    island_.refresh();
    EXPECT_FALSE(island_.activity().musicPlaying);
}

class FakePomodoro final : public IslandPomodoroSource {
public:
    bool isActive() const override { return true; }
    bool isPaused() const override { return false; }
    bool isFocusPhase() const override { return true; }
    std::string clockText() const override { return "24:59"; }
};

TEST_F(IslandActivityModelTest, HeldBackFeaturesStayOffWithoutTheirModules) {
    // The focus-timer module cannot be registered in this version, so even a
    // running timer shows nothing.
    FakePomodoro pomodoro;
    // A local model given a non-null source, so the pointer check passes and only the module
    // switch can keep the flag off.
    IslandActivityModel island(fixture_.music, &pomodoro, nullptr, nullptr, fixture_.registry);
    island.refresh();
    EXPECT_FALSE(island.activity().pomodoroActive);
    // The source's signal must still queue a refresh even though the flag cannot turn on.
    emit pomodoro.changed();
    EXPECT_TRUE(island.isRefreshPending());
    runLoopTurn();
    EXPECT_TRUE(island.activity().isIdle());
}

TEST_F(IslandActivityModelTest, AQueuedRefreshDiesWithTheModel) {
    auto island = std::make_unique<IslandActivityModel>(fixture_.music, nullptr, nullptr, nullptr, fixture_.registry);
    int calls = 0;
    island->onActivityChanged = [&](const IslandActivity&) { ++calls; };
    fixture_.play();
    ASSERT_TRUE(island->isRefreshPending());
    // The model is destroyed before the loop turn, so the posted call must never reach the
    // callback.
    island.reset();
    runLoopTurn();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace kelo
