// The music model's cover: the chain, the late answers, the switch and the tint.
#include "Kelo/music/MusicModel.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/nowplaying/SystemNowPlayingStatus.hpp"
#include "core/support/URL.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/music/testing/MusicModelTestSupport.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

namespace kelo {
namespace {

// --- the cover ----------------------------------------------------------------------------------

TEST_F(MusicModelTest, SpotifyCoversComeThroughTheChainAndFromMemory) {
    // Playing "T" on Spotify creates a resolve job, which is the network chain rather than a local
    // decode. The job carries the track's artist, and the status stays loading until the fake
    // service answers.
    spotifyPlays("T");
    FakeArtworkService::Job* job = env.artwork->current();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->isResolve);
    EXPECT_EQ(job->request.artist, "A");
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());
    // The delivered URL and blue image become the shown cover. The status reports downloaded(3,
    // 200), the label names the chain's source, the URL text is exposed, and a tint is taken from
    // the cover.
    env.artwork->answer(delivered("https://i.scdn.co/image/t", cover(Qt::blue)));
    EXPECT_FALSE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::downloaded(3, 200));
    EXPECT_EQ(model->artworkSourceLabel(), "Spotify (oEmbed do Spotify)");
    EXPECT_EQ(model->artworkURLText(), "https://i.scdn.co/image/t");
    EXPECT_TRUE(model->artworkTint());

    // A new track starts a new resolve. The job count is taken after its answer, so returning to
    // "T" can be checked to come from memory with memoryHit and no added job.
    post(spotifyInfo("Outra"));
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());
    env.artwork->answer(delivered("https://i.scdn.co/image/o", cover(Qt::green)));
    const std::size_t jobs = env.artwork->jobs.size();
    post(spotifyInfo("T"));
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::memoryHit());
    EXPECT_EQ(env.artwork->jobs.size(), jobs) << "no network work for a remembered cover";
    EXPECT_FALSE(model->artwork().isNull());
}

TEST_F(MusicModelTest, ALateCoverIsDroppedAndTheURLMapIsEmptiedPastForty) {
    // The index of the job for "T0" is kept before "T1" replaces the track. The answer to that
    // older job then counts as late, so nothing is shown and T1 stays loading.
    spotifyPlays("T0");
    const std::size_t first = env.artwork->jobs.size() - 1;
    post(spotifyInfo("T1"));
    env.artwork->answerLate(first, delivered("https://i.scdn.co/image/late", cover(Qt::red)));
    EXPECT_TRUE(model->artwork().isNull()) << "the answer for another track";
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());

    // Tracks T1 to T41 each resolve one URL, which leaves 41 entries in the resolved-URL map.
    for (int i = 1; i <= 41; ++i) {
        if (i > 1) post(spotifyInfo("T" + std::to_string(i)));
        env.artwork->answer(delivered("https://i.scdn.co/image/" + std::to_string(i), cover(Qt::red)));
    }
    EXPECT_EQ(model->resolvedArtworkURLCount(), 41u);
    // With 41 entries, past forty, the answer for T42 empties the map whole before storing its own
    // URL, so the count drops to 1 instead of 42.
    post(spotifyInfo("T42"));
    env.artwork->answer(delivered("https://i.scdn.co/image/42", cover(Qt::red)));
    EXPECT_EQ(model->resolvedArtworkURLCount(), 1u) << "emptied whole before the 42nd";
}

TEST_F(MusicModelTest, TheCoverWaitsForTheSwitchAndExplainsAChainWithoutCover) {
    // With downloads switched off, playing gives optedOut and starts no resolve. Switching them on
    // starts exactly one resolve for the track already playing, without any new report.
    model->setArtworkDownloadEnabled(false);
    spotifyPlays("T");
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::optedOut());
    EXPECT_EQ(env.artwork->resolveCount(), 0);
    model->setArtworkDownloadEnabled(true);
    ASSERT_EQ(env.artwork->resolveCount(), 1);
    ArtworkResolution nothing;
    nothing.status = ArtworkStatus::failed("nenhuma fonte entregou a capa");
    nothing.finalReason = "nenhuma fonte entregou uma imagem";
    // The answer has an empty URL, no image and no decode failure, only a failed resolution. The
    // status copies the resolution's status, and one log line joins its reason and finalReason
    // with "; ".
    env.artwork->answer({"", nothing, std::nullopt, std::nullopt});
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("nenhuma fonte entregou a capa"));
    EXPECT_EQ(env.logged("[musica] capa: falhou: nenhuma fonte entregou a capa; nenhuma fonte entregou uma imagem"), 1u)
        << env.log.lines().back();
}

TEST_F(MusicModelTest, TheTintOutlivesItsCoverByThreeSeconds) {
    // The blue cover's tint is kept to compare across the stop that follows.
    spotifyPlays("T");
    env.artwork->answer(delivered("https://i.scdn.co/image/t", cover(Qt::blue)));
    const auto tint = model->artworkTint();
    ASSERT_TRUE(tint);
    // Stopping clears the cover but not its tint. After 2.9 s the tint is still there, and the
    // extra 0.1 s reaching 3 s clears it.
    post(spotifyInfo("T", "Stopped"));
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkTint(), tint);
    env.advance(2.9);
    EXPECT_EQ(model->artworkTint(), tint);
    env.advance(0.1);
    EXPECT_EQ(model->artworkTint(), std::nullopt);

    // A cover within the three seconds replaces the tint at once and keeps it.
    post(spotifyInfo("U"));
    // U's cover is answered and V is posted. V's red cover then arrives one second later, inside
    // the window, and its tint replaces the old one at once with red at 1. It is still set five
    // seconds later.
    env.artwork->answer(delivered("https://i.scdn.co/image/u", cover(Qt::blue)));
    post(spotifyInfo("V"));
    env.advance(1);
    env.artwork->answer(delivered("https://i.scdn.co/image/v", cover(Qt::red)));
    EXPECT_NEAR(model->artworkTint()->red, 1, 1e-9);
    env.advance(5);
    EXPECT_TRUE(model->artworkTint());
}

TEST_F(MusicModelTest, TheMusicAppCoverCountsOnlyForTheTrackItWasAskedFor) {
    // With Music running and allowed, its query reply starts one AppleScript artwork request. The
    // request is matched by the prefix of its script text.
    env.players.running.insert(kMusic);
    model->start();
    env.appleEvents.answerPermission(kMusic, 0);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Canção", "playing", "240")));
    const std::string artworkScript = "tell application id \"com.apple.Music\"\n    if player state is stopped";
    ASSERT_EQ(env.appleEvents.pendingScripts(artworkScript).size(), 1u);
    EXPECT_EQ(model->artworkSourceLabel(), "Música (AppleScript, local)");
    // After one poll interval the query reports "Outra". The bytes then delivered for "Canção" are
    // dropped before any decode job exists.
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Outra", "playing", "240")));
    AppleScriptRunner::DataOutcome bytes;
    bytes.data = Bytes{0x89, 'P', 'N', 'G'};
    env.appleEvents.answerData(artworkScript, bytes);  // the first track's, late
    EXPECT_EQ(env.artwork->jobs.size(), 0u) << "dropped: asked for another track";
    // The next artwork answer fails. The status shows its code and the error text with the newline
    // replaced by a space.
    env.appleEvents.answerData(artworkScript, AppleScriptRunner::DataOutcome::failure(-1728, "no\nart"));
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("AppleScript da Música (-1728): no art"));
}

}  // namespace
}  // namespace kelo
