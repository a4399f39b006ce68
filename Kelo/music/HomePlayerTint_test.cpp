/*
 * Tests how HomePlayerTint turns a track and its cover into a palette, a backdrop and a 32-pixel
 * blur. In most tests the worker's jobs are held in a queue and run in a chosen order, and the
 * manual main executor is drained after them, so results can be made to arrive late or out of
 * order. The checks cover the caches keyed by track and artwork ID, the dropping of stale results,
 * the skipping of a computation already under way, and the neutral state for a missing track or
 * cover. The last test uses the tint's own worker and the Qt main executor, so a real computation
 * runs across threads.
 */
#include "Kelo/music/HomePlayerTint.hpp"

#include "core/artwork/CoverTint.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <deque>
#include <gtest/gtest.h>
#include <QImage>

namespace kelo {
namespace {

// A uniform 64×64 cover of one colour, so a red cover and a blue cover give clearly different
// palettes.
QImage tintCover(QColor color) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Only the title varies between tracks and the artist is fixed, so two calls with the same title
// give the same key.
NowPlayingTrack song(std::string title) {
    NowPlayingTrack track;
    track.title = std::move(title);
    track.artist = "Band";
    return track;
}

// A worker whose jobs run when the test says, in the order it says.
struct HeldWorker {
    std::deque<std::function<void()>> jobs;
    // The Worker the tint is built with: it queues each job instead of running it, so nothing is
    // computed until runFirst or runLast is called.
    HomePlayerTint::Worker worker() {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    // Runs the oldest queued job; the queue must not be empty.
    void runFirst() {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    // Runs the newest queued job, which lets a later request finish before an earlier one.
    void runLast() {
        auto job = std::move(jobs.back());
        jobs.pop_back();
        job();
    }
};

struct Fixture {
    ManualMainExecutor main;
    HeldWorker held;
    // Members are built in declaration order, so held and main exist before tint takes its worker
    // and executor.
    HomePlayerTint tint{held.worker(), main};
    int changes = 0;
    int blurChanges = 0;
    Fixture() {
        QObject::connect(&tint, &HomePlayerTint::changed, [this] { ++changes; });
        QObject::connect(&tint, &HomePlayerTint::blurChanged, [this] { ++blurChanges; });
    }
};

const QColor red(217, 43, 43);
const QColor blue(30, 60, 200);

TEST(HomePlayerTintTest, StartsNeutralAndAppliesAComputedCover) {
    Fixture f;
    EXPECT_EQ(f.tint.palette(), HomePlayerPalette::make(std::nullopt));
    EXPECT_EQ(f.tint.backdrop(), HomePlayerBackdrop::make(std::nullopt));
    EXPECT_TRUE(f.tint.blurImage().isNull());

    f.tint.refresh(song("Song"), tintCover(red), "art-1");
    EXPECT_EQ(f.changes, 0);  // nothing until the worker answers
    // Two steps: the queued job computes, and its result reaches the tint only when the main
    // executor's pending tasks run.
    f.held.runFirst();
    f.main.runPending();
    ASSERT_FALSE(f.tint.palette().isNeutral);
    EXPECT_EQ(f.tint.blurKey(), HomePlayerTint::key(song("Song"), "art-1"));
    // The blur is 32 pixels square even though the cover is 64 pixels.
    EXPECT_EQ(f.tint.blurImage().size(), QSize(32, 32));
    EXPECT_FALSE(f.tint.backdrop().isNeutral);
    EXPECT_EQ(f.changes, 1);

    // Back to the same track and cover: straight from the caches.
    f.tint.refresh(song("Other"), tintCover(blue), "art-2");
    f.held.runFirst();
    f.main.runPending();
    f.tint.refresh(song("Song"), tintCover(red), "art-1");
    // No job is queued and computationsStarted stays at 2 (Song, then Other), because the return
    // to Song is served from the caches.
    EXPECT_TRUE(f.held.jobs.empty());
    EXPECT_EQ(f.tint.blurKey(), HomePlayerTint::key(song("Song"), "art-1"));
    EXPECT_EQ(f.tint.computationsStarted(), 2);

    // No track, or no cover: neutral, no blur, the empty key.
    f.tint.refresh(std::nullopt, tintCover(red), "art-1");
    EXPECT_TRUE(f.tint.palette().isNeutral);
    EXPECT_TRUE(f.tint.blurImage().isNull());
    EXPECT_EQ(f.tint.blurKey(), "");
    f.tint.refresh(song("Song"), QImage(), "art-1");
    EXPECT_EQ(f.tint.currentKey(), "");
}

TEST(HomePlayerTintTest, ALateResultOfAnEarlierTrackIsDropped) {
    Fixture f;
    f.tint.refresh(song("A"), tintCover(red), "art-a");
    f.tint.refresh(song("B"), tintCover(blue), "art-b");
    f.held.runLast();  // B answers first
    f.main.runPending();
    const HomePlayerPalette b = f.tint.palette();
    f.held.runFirst();  // then A, too late
    f.main.runPending();
    // A's result arrives after B's was applied and is discarded, so the palette and blur key stay
    // B's and resultsApplied counts B alone.
    EXPECT_EQ(f.tint.palette(), b);
    EXPECT_EQ(f.tint.blurKey(), HomePlayerTint::key(song("B"), "art-b"));
    EXPECT_EQ(f.tint.resultsApplied(), 1);
}

TEST(HomePlayerTintTest, ANewCoverForTheSameTrackIsSampledAgain) {
    // As the caches were keyed by title, artist and album alone, the old cover's palette stayed.
    Fixture f;
    f.tint.refresh(song("Song"), tintCover(red), "art-1");
    f.held.runFirst();
    f.main.runPending();
    const HomePlayerPalette redPalette = f.tint.palette();
    f.tint.refresh(song("Song"), tintCover(blue), "art-2");
    // A new artwork ID for the same track makes a new key, so a job is queued instead of a cache
    // hit.
    ASSERT_EQ(f.held.jobs.size(), 1u);
    f.held.runFirst();
    f.main.runPending();
    EXPECT_NE(f.tint.palette(), redPalette);
    EXPECT_EQ(f.tint.blurKey(), HomePlayerTint::key(song("Song"), "art-2"));
}

TEST(HomePlayerTintTest, OnlyTheLatestOfTwoComputationsForOneKeyApplies) {
    // A → B → A: the first A's result comes back last but is no longer the latest request.
    Fixture f;
    f.tint.refresh(song("A"), tintCover(red), "art-a");
    f.tint.refresh(song("B"), tintCover(blue), "art-b");
    f.tint.refresh(song("A"), tintCover(red), "art-a");
    // The second A is queued again because B's request came in between and replaced it as the
    // current request.
    ASSERT_EQ(f.held.jobs.size(), 3u);
    // The last job, the second A, is applied; the first A and B then arrive and are dropped, so
    // resultsApplied stays at 1.
    f.held.runLast();
    f.main.runPending();
    EXPECT_EQ(f.tint.resultsApplied(), 1);
    f.held.runFirst();
    f.held.runFirst();
    f.main.runPending();
    EXPECT_EQ(f.tint.resultsApplied(), 1);
    EXPECT_EQ(f.tint.blurKey(), HomePlayerTint::key(song("A"), "art-a"));

    // Asking again for the key being computed starts nothing new.
    f.tint.refresh(song("C"), tintCover(blue), "art-c");
    f.tint.refresh(song("C"), tintCover(blue), "art-c");
    // The second request for C, made while C is still pending, queues no further job.
    EXPECT_EQ(f.held.jobs.size(), 1u);
}

TEST(HomePlayerTintTest, TheBlurIsNotRepublishedUnderTheSameKey) {
    Fixture f;
    f.tint.refresh(song("Song"), tintCover(red), "art-1");
    f.held.runFirst();
    f.main.runPending();
    EXPECT_EQ(f.blurChanges, 1);
    f.tint.refresh(song("Song"), tintCover(red), "art-1");
    // Same track and artwork ID, so blurChanged is not emitted a second time.
    EXPECT_EQ(f.blurChanges, 1);
}

TEST(HomePlayerTintTest, ACoverWithoutColourStillGetsItsBlur) {
    Fixture f;
    // An all-black cover yields a neutral palette and backdrop, but the blur is still produced.
    f.tint.refresh(song("Dark"), tintCover(Qt::black), "art-black");
    f.held.runFirst();
    f.main.runPending();
    EXPECT_TRUE(f.tint.palette().isNeutral);
    EXPECT_FALSE(f.tint.blurImage().isNull());
    EXPECT_TRUE(f.tint.backdrop().isNeutral);
}

TEST(HomePlayerTintTest, TheBlurIs32PixelsAndSmooth) {
    // Left half black and right half white: the blur keeps the pure colours at its edges and mixes
    // them in the middle.
    QImage halves(100, 100, QImage::Format_RGB32);
    halves.fill(Qt::black);
    for (int y = 0; y < 100; ++y) {
        for (int x = 50; x < 100; ++x) halves.setPixelColor(x, y, Qt::white);
    }
    const QImage blur = HomePlayerTint::blurred(halves);
    ASSERT_EQ(blur.size(), QSize(32, 32));
    EXPECT_EQ(blur.pixelColor(0, 16).red(), 0);  // the edges are repeated, not darkened
    EXPECT_EQ(blur.pixelColor(31, 16).red(), 255);
    const int middle = blur.pixelColor(16, 16).red();
    EXPECT_GT(middle, 60);
    EXPECT_LT(middle, 230);
    // A null image blurs to a null image.
    EXPECT_TRUE(HomePlayerTint::blurred(QImage()).isNull());
}

TEST(HomePlayerTintTest, TheOwnWorkerComputesOffTheMainThread) {
    auto tint = std::make_unique<HomePlayerTint>(QtMainExecutor::shared());
    tint->refresh(song("Song"), tintCover(red), "art-1");
    // Processes events for up to 3000 ms until the worker thread's result has been applied on the
    // main thread.
    ASSERT_TRUE(testing::processEventsUntil([&] { return tint->resultsApplied() == 1; }, 3000));
    EXPECT_FALSE(tint->palette().isNeutral);
    // Destroyed with a computation under way: its result finds nobody.
    tint->refresh(song("Other"), tintCover(blue), "art-2");
    // Destroys the tint while the Other computation is pending, then runs events for 50 ms, so
    // that result arrives with no tint left to receive it.
    tint.reset();
    testing::processEventsFor(50);
}

}  // namespace
}  // namespace kelo
