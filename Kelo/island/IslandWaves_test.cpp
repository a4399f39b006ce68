#include "Kelo/island/IslandWaves.hpp"

#include "core/island/CompactMusicMotion.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace kelo {
namespace {

class IslandWavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        IslandWaves::setClockForTesting([this] { return now_; });
        host_.resize(40, 40);
    }
    void TearDown() override { IslandWaves::setClockForTesting(nullptr); }

    IslandWaves* makeWaves(bool animated) {
        auto* waves = new IslandWaves(animated, "song|band|album|200", CoverRGB::white, &host_);
        return waves;
    }

    double now_ = 500;
    QWidget host_;
};

TEST_F(IslandWavesTest, AnimatesOnlyWhileVisiblePlayingAndShown) {
    IslandWaves* waves = makeWaves(true);
    host_.show();
    // Shown, but the compact content is not visible: one still frame at the floor.
    EXPECT_FALSE(waves->isTimelineRunning());
    for (double f : waves->barFractions(std::nullopt)) EXPECT_DOUBLE_EQ(f, 0.18);

    KeloEnvironment::setIslandCompactVisible(&host_, true);
    EXPECT_TRUE(waves->isTimelineRunning());

    host_.hide();
    EXPECT_FALSE(waves->isTimelineRunning());
    host_.show();
    EXPECT_TRUE(waves->isTimelineRunning());

    KeloEnvironment::setReduceMotion(&host_, true);
    EXPECT_FALSE(waves->isTimelineRunning());
    // Reduce Motion: half height while playing, the floor otherwise.
    for (double f : waves->barFractions(std::nullopt)) EXPECT_DOUBLE_EQ(f, 0.5);
    waves->setAnimated(false);
    for (double f : waves->barFractions(std::nullopt)) EXPECT_DOUBLE_EQ(f, 0.18);
}

TEST_F(IslandWavesTest, KeepsRunningUntilTheBarsHaveFallen) {
    IslandWaves* waves = makeWaves(true);
    KeloEnvironment::setIslandCompactVisible(&host_, true);
    host_.show();
    ASSERT_TRUE(waves->isTimelineRunning());

    now_ += 1;
    waves->setAnimated(false);
    EXPECT_TRUE(waves->isReleasing());
    EXPECT_TRUE(waves->isTimelineRunning());
    EXPECT_FALSE(waves->envelope().isPlaying());
    EXPECT_DOUBLE_EQ(waves->envelope().secondsUntilSettled(now_), 0.5);

    testing::processEventsFor(700);
    EXPECT_FALSE(waves->isReleasing());
    EXPECT_FALSE(waves->isTimelineRunning());

    // Playing again clears the release at once; hiding ends one.
    waves->setAnimated(true);
    EXPECT_FALSE(waves->isReleasing());
    waves->setAnimated(false);
    EXPECT_TRUE(waves->isReleasing());
    host_.hide();
    EXPECT_FALSE(waves->isReleasing());
    EXPECT_FALSE(waves->isTimelineRunning());
}

// A frame only when a bar moves: a still clock asks for frames and draws none.
TEST_F(IslandWavesTest, FramesThatWouldDrawTheSameBarsAreSkipped) {
    IslandWaves* waves = makeWaves(true);
    KeloEnvironment::setIslandCompactVisible(&host_, true);
    host_.show();
    ASSERT_TRUE(waves->isTimelineRunning());
    now_ += 2;  // risen: the bars stand above the floor
    // Settled once a frame is skipped: appeared, and drawn at this instant.
    ASSERT_TRUE(testing::processEventsUntil([&] { return waves->framesSkipped() > 0; }));
    const int requested = waves->framesRequested();
    const int skipped = waves->framesSkipped();
    ASSERT_TRUE(testing::processEventsUntil([&] { return waves->framesRequested() >= requested + 5; }));
    EXPECT_EQ(waves->framesSkipped() - skipped, waves->framesRequested() - requested) << "the clock stood still";

    // Time moves on: the bars move, and a frame is drawn again.
    const int skippedBefore = waves->framesSkipped();
    const int requestedBefore = waves->framesRequested();
    now_ += 0.5;
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return waves->framesRequested() - requestedBefore > waves->framesSkipped() - skippedBefore; }));
}

TEST_F(IslandWavesTest, BarsFollowTheEnvelopeAndTheTrack) {
    IslandWaves* waves = makeWaves(true);
    EXPECT_EQ(waves->profiles(), EqualizerWaveform::profiles(EqualizerWaveform::seed("song|band|album|200"), 5));
    // Just created: the level starts at 0, every bar at the floor.
    for (double f : waves->barFractions(now_)) EXPECT_DOUBLE_EQ(f, 0.18);
    // Risen: each bar is its own live fraction above the floor.
    const auto risen = waves->barFractions(now_ + 2);
    ASSERT_EQ(risen.size(), 5u);
    for (std::size_t i = 0; i < risen.size(); ++i) {
        EXPECT_DOUBLE_EQ(risen[i], EqualizerWaveform::fraction(waves->profiles()[i], now_ + 2, 1));
    }
    waves->setTrackKey("other|band||-");
    EXPECT_EQ(waves->profiles(), EqualizerWaveform::profiles(EqualizerWaveform::seed("other|band||-"), 5));
}

TEST_F(IslandWavesTest, GrowsInOnceWhenFirstShown) {
    IslandWaves* waves = makeWaves(false);
    EXPECT_FALSE(waves->isShown());
    host_.show();
    EXPECT_TRUE(waves->isShown());
}

}  // namespace
}  // namespace kelo
