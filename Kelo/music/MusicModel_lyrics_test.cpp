// The music model's lyrics: the switch, the track and the later looks.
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

// --- lyrics -----------------------------------------------------------------------------------

LyricsLookupResult failedWith(LyricsFailure failure) {
    // A lookup result with no lyrics, the given failure, an empty third field and both flags
    // false.
    return {std::nullopt, failure, {}, false, false};
}

TEST_F(MusicModelTest, LyricsFollowTheSwitchAndTheTrack) {
    // Lyrics switched off before start read as off. Switching them on with no track yet shows
    // waiting and logs the switch once.
    model->setLyricsEnabled(false);
    model->start();
    EXPECT_EQ(model->lyrics(), LyricsUIState::off());
    model->setLyricsEnabled(true);
    EXPECT_EQ(model->lyrics(), LyricsUIState::waiting());
    EXPECT_EQ(env.logged("letras automáticas ligadas (consulta lrclib.net)"), 1u);

    // Playing "T" starts exactly one lookup for that title that still uses the cache. A plain-text
    // answer is shown, and the summary calls it unsynced text.
    spotifyPlays("T");
    ASSERT_EQ(env.lyrics.size(), 1u);
    EXPECT_EQ(model->lyrics(), LyricsUIState::loading());
    EXPECT_EQ(env.lyrics[0].query.title, "T");
    EXPECT_FALSE(env.lyrics[0].ignoreCache);
    env.answerLyrics({LyricsResult::plain("la la"), std::nullopt, {}, true, false});
    EXPECT_EQ(model->lyrics(), LyricsUIState::plain("la la"));
    EXPECT_NE(model->summary().find("sem sincronia (texto)"), std::string::npos);

    // Switching off and on looks the same track up again.
    model->setLyricsEnabled(false);
    // Switching off shows off at once. Switching back on issues a second lookup for the same
    // track, with no new report needed.
    EXPECT_EQ(model->lyrics(), LyricsUIState::off());
    model->setLyricsEnabled(true);
    EXPECT_EQ(env.lyrics.size(), 2u);

    // An offset of 740 is stored as 500, both in the model and in defaults.
    model->setLyricsOffset(740);
    EXPECT_EQ(model->lyricsOffsetMs(), 500);
    EXPECT_EQ(env.defaults.integer("kelo.music.lyricsOffsetMs"), 500);
    int settings = 0;
    QObject::connect(model.get(), &MusicModel::settingsChanged, [&] { ++settings; });
    // 600 is also held at 500, so the stored value does not change and settingsChanged is not
    // emitted.
    model->setLyricsOffset(600);
    EXPECT_EQ(settings, 0);
}

TEST_F(MusicModelTest, TransientLyricsFailuresAreLookedUpAgainThreeTimesAMinuteApart) {
    spotifyPlays("T");
    // Each of three 503 failures shows failed and schedules one re-check at exactly 60 s: none is
    // pending at 59 s, one at 60 s. The re-check bypasses the cache while the failure stays on
    // screen.
    for (int attempt = 0; attempt < 3; ++attempt) {
        env.answerLyrics(failedWith(LyricsFailure::serverError(503)));
        EXPECT_EQ(model->lyrics().kind, LyricsUIState::Kind::failed);
        env.advance(59);
        EXPECT_EQ(env.pendingLyrics(), 0u);
        env.advance(1);
        ASSERT_EQ(env.pendingLyrics(), 1u);
        EXPECT_TRUE(env.lyrics.back().ignoreCache);
        EXPECT_EQ(model->lyrics().kind, LyricsUIState::Kind::failed) << "the failure stays shown meanwhile";
    }
    // The lookup after the third re-check succeeds as instrumental. Each of the three failures
    // logged one error line.
    env.answerLyrics({LyricsResult::instrumental(), std::nullopt, {}, false, false});
    EXPECT_EQ(model->lyrics(), LyricsUIState::instrumental());
    EXPECT_EQ(env.logged("ERRO falha ao buscar letra:"), 3u);

    // A fourth transient failure in a row stays.
    model->retryLyrics();
    // A manual retry starts a fresh run. The retry and three re-checks all time out, and no fifth
    // lookup follows, so nothing is pending.
    for (int attempt = 0; attempt < 4; ++attempt) {
        env.answerLyrics(failedWith(LyricsFailure::timeout()));
        env.advance(60);
    }
    EXPECT_EQ(env.pendingLyrics(), 0u);
}

TEST_F(MusicModelTest, LyricsFailuresThatWillNotPassAreNotLookedUpAgain) {
    // Each failure kind runs in a fresh environment and model, so no re-check count carries over
    // between kinds. The user message is shown, and no lookup is pending five minutes later.
    for (const LyricsFailure& failure :
         {LyricsFailure::serverError(400), LyricsFailure::offline(), LyricsFailure::decoding()}) {
        MusicTestEnvironment local;
        MusicModel m(local.environment());
        local.players.running.insert(kSpotify);
        m.start();
        local.appleEvents.answerPermission(kSpotify, 0);
        local.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
        local.answerLyrics(failedWith(failure));
        EXPECT_EQ(m.lyrics(), LyricsUIState::failed(failure.userMessage()));
        local.advance(300);
        EXPECT_EQ(local.pendingLyrics(), 0u) << failure.diagnosticText();
    }
    // A cancelled lookup leaves nothing behind.
    spotifyPlays("T");
    // This failure leaves the state at loading and logs no failure line.
    env.answerLyrics(failedWith(LyricsFailure::other("cancelada")));
    EXPECT_EQ(model->lyrics(), LyricsUIState::loading());
    EXPECT_EQ(env.logged("falha ao buscar letra"), 0u);
}

TEST_F(MusicModelTest, ANewTrackDuringARecheckWaitDropsTheOldLookup) {
    // The 502 schedules a re-check, but a new track starts its own lookup. At 60 s the old
    // re-check does not add a second pending lookup, and the new lookup's answer is shown.
    spotifyPlays("T");
    env.answerLyrics(failedWith(LyricsFailure::serverError(502)));
    post(spotifyInfo("Outra"));
    ASSERT_EQ(env.pendingLyrics(), 1u);
    EXPECT_EQ(env.lyrics.back().query.title, "Outra");
    env.advance(60);
    EXPECT_EQ(env.pendingLyrics(), 1u) << "the old re-check does not run";
    env.answerLyrics({LyricsResult::notFound(), std::nullopt, {}, false, false});
    EXPECT_EQ(model->lyrics(), LyricsUIState::notFound());
}

}  // namespace
}  // namespace kelo
