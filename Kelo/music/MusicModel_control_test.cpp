// The music model's commands: control, the notices they leave and seeking.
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

// --- control ------------------------------------------------------------------------------------

TEST_F(MusicModelTest, ControlRefusesWhatCannotGoAndSendsWhatCan) {
    spotifyPlays("T");
    model->control("playpause");
    ASSERT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to playpause").size(), 1u);
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to playpause", Outcome::success(""));
    EXPECT_EQ(model->statusMessage(), std::nullopt);
    // A successful command schedules one read of the player after commandPollDelay, and that read
    // is the query counted here.
    env.advance(MusicModel::commandPollDelay);
    EXPECT_EQ(queries(), 1u) << "one poll step 0.4 s later";
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused")));

    // The "\r" in the error message comes out as a space in the log line, together with the code
    // -1728.
    model->control("next track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to next track",
                                 Outcome::failure(-1728, "Can't\rget it"));
    EXPECT_EQ(model->statusMessage(), "Não consegui enviar o comando ao Spotify.");
    EXPECT_EQ(env.logged("ERRO controle next track falhou (-1728): Can't get it"), 1u);
    // A failure without an error number is logged with code 0.
    model->control("previous track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to previous track",
                                 Outcome::failure(std::nullopt, "sem número"));
    EXPECT_EQ(env.logged("controle previous track falhou (0): sem número"), 1u);

    // Refusals.
    model->control("pause", "com.apple.Safari");
    // Commands aimed at bundles other than Spotify and Music send no script at all.
    model->control("pause", "org.videolan.vlc");
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.apple.Safari\"").size(), 0u);
    // Music is not running, so the command is refused with a status message instead of being sent.
    model->control("next track", kMusic);
    EXPECT_EQ(model->statusMessage(), "Música não está aberto.");
    // Open but never checked: the command goes, and the check is asked for with it.
    env.players.running.insert(kMusic);
    model->control("next track", kMusic);
    ASSERT_EQ(env.appleEvents.pendingPermissions(kMusic).size(), 1u);
    EXPECT_TRUE(env.appleEvents.permissions.back().askUserIfNeeded) << "the user's action asks";
    ASSERT_EQ(env.appleEvents.pendingScripts("tell application id \"com.apple.Music\" to next track").size(), 1u);
    env.appleEvents.answerScript("tell application id \"com.apple.Music\" to next track", Outcome::success(""));
    // A refusal holds the next one back.
    env.appleEvents.answerPermission(kMusic, -1743);
    // After the -1743 denial, the next command sends nothing: the status asks for Automation and
    // the Automation privacy pane opens once.
    model->control("next track", kMusic);
    EXPECT_EQ(model->statusMessage(), "Para controlar o Música, libere a Automação e toque de novo.");
    EXPECT_EQ(env.panes, std::vector<std::string>{"Privacy_Automation"});
    EXPECT_TRUE(env.appleEvents.pendingScripts("tell application id \"com.apple.Music\" to").empty());
}

// A player whose name has an owner is running: its first command and seek do
// not wait for the check, nor does one after the check timed out.
TEST_F(MusicModelTest, ARunningPlayerTakesCommandsAndSeeksBeforeItsCheckSettles) {
    model->start();
    env.players.running.insert(kSpotify);
    post(spotifyInfo("T"));
    ASSERT_EQ(title(), "T");
    // The check has not been asked yet, and still the command goes out without a status message.
    ASSERT_EQ(model->probe(kSpotify).automation.kind(), AutomationState::Kind::notAsked);
    model->control("playpause");
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to playpause").size(), 1u);
    EXPECT_EQ(model->statusMessage(), std::nullopt);
    model->seek(50);
    EXPECT_EQ(
        env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to set player position to 50.000")
            .size(),
        1u);
    EXPECT_EQ(model->seekNotice(), std::nullopt);
    EXPECT_EQ(model->lastSeek(), std::nullopt) << "recorded when it answers";

    // The -1712 answer leaves the state unknown, and commands keep going through.
    env.appleEvents.answerPermission(kSpotify, -1712);
    ASSERT_EQ(model->probe(kSpotify).automation.kind(), AutomationState::Kind::unknown);
    model->control("next track");
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to next track").size(), 1u);
    EXPECT_EQ(model->statusMessage(), std::nullopt);
}

// --- notices --------------------------------------------------------------------------------------

TEST_F(MusicModelTest, TheListsNoticeGoesWithASuccessfulCommandAnotherSongOrItsSource) {
    spotifyPlays("T");
    env.systemLine(systemLine("mpv", "Filme", false));
    SystemNowPlayingRun failed;
    failed.exitCode = 1;
    // mpv refused a command: its row lost its commands, so the next one is not offered.
    const auto refuseOnMpv = [&] {
        model->sources().perform(MediaCommand::togglePlayPause, "system:mpv");
        if (!env.runner->pending("send").empty()) {
            env.runner->answer(failed);
            env.main.runPending();
        }
        model->sources().perform(MediaCommand::togglePlayPause, "system:mpv");
        ASSERT_TRUE(model->sources().notice());
        ASSERT_NE(model->sources().notice()->find("não aceita esse comando."), std::string::npos);
    };

    refuseOnMpv();
    // A Spotify command that succeeds clears the notice about the sources list.
    model->control("playpause");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to playpause", Outcome::success(""));
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "after a command that went through";

    refuseOnMpv();
    // The same title at a new position is not another song, so the notice stays.
    env.players.post(std::string(SpotifyNotification::name), spotifyInfo("T", "Playing", 200000, 40));
    EXPECT_TRUE(model->sources().notice()) << "the same song moving on says nothing new";
    env.players.post(std::string(SpotifyNotification::name), spotifyInfo("U"));
    ASSERT_EQ(title(), "U");
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "after another song";

    refuseOnMpv();
    // An empty payload means mpv is gone, and its notice goes with it.
    env.systemLine(R"({"payload":{},"diff":false})");
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "mpv left";
}

TEST_F(MusicModelTest, TheStatusLineAboutAPlayerGoesWhenItQuits) {
    spotifyPlays("T");
    model->control("next track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to next track",
                                 Outcome::failure(-1708, "recusado"));
    ASSERT_EQ(model->statusMessage(), "Não consegui enviar o comando ao Spotify.");
    // Quitting the player clears the status line about it.
    env.players.quit(kSpotify);
    EXPECT_EQ(model->statusMessage(), std::nullopt);

    // Found closed by the poll, without a quit signal: the same.
    env.players.launch(kSpotify);
    env.advance(MusicModel::launchReadDelay);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    ASSERT_EQ(title(), "T");
    model->control("next track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to next track",
                                 Outcome::failure(-1708, "recusado"));
    ASSERT_TRUE(model->statusMessage());
    // The player is taken off the running set without a quit signal; the next poll finds it closed
    // and clears the status.
    env.players.running.erase(kSpotify);
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(model->statusMessage(), std::nullopt);

    // What is said of a player that was never open stays.
    model->control("next track", kSpotify);
    ASSERT_EQ(model->statusMessage(), "Spotify não está aberto.");
    // A status about a player that was never open is not cleared by time passing.
    env.advance(10);
    EXPECT_EQ(model->statusMessage(), "Spotify não está aberto.");
}

TEST_F(MusicModelTest, AFeaturedSystemSourceIsCommandedThroughTheReaderEvenBehindAPinnedTab) {
    model->start();
    env.safari->enabled = true;
    env.systemLine(systemLine("mpv", "Filme", true));
    env.safari->show({tab("safari:1:1:youtube.com", MediaPlaybackState::paused)});
    model->sources().promote("safari:1:1:youtube.com");
    ASSERT_EQ(model->sources().list().primary()->kind, MediaSourceKind::safariTab);
    ASSERT_EQ(model->featuredSourceID(), "system:mpv");
    ASSERT_TRUE(model->featuredSystemSource());
    // The pinned Safari tab is primary, so canControl is false, yet commands still reach the
    // featured mpv source.
    EXPECT_FALSE(model->canControl());

    const std::size_t runs = env.runner->runs.size();
    model->control("next track");
    model->control("previous track");
    model->control("playpause");
    model->control("volume up");
    // Four calls give three runs: next maps to "4", previous to "5", playpause while playing to
    // "1", and volume up sends nothing.
    ASSERT_EQ(env.runner->runs.size(), runs + 3);
    EXPECT_EQ(env.runner->runs[runs].tail, (std::vector<std::string>{"send", "4"}));
    EXPECT_EQ(env.runner->runs[runs + 1].tail, (std::vector<std::string>{"send", "5"}));
    EXPECT_EQ(env.runner->runs[runs + 2].tail, (std::vector<std::string>{"send", "1"})) << "playing: pause";
}

// --- seeking --------------------------------------------------------------------------------------

TEST_F(MusicModelTest, SeekingRefusalsSayWhy) {
    model->start();
    // With no track, the seek is refused with a notice and no lastSeek is recorded.
    model->seek(30);
    EXPECT_EQ(model->seekNotice(), "Avançar indisponível neste player");
    EXPECT_EQ(model->lastSeek(), std::nullopt);

    spotifyPlays("T");
    env.players.running.erase(kSpotify);
    // The target of 500 is clamped to 199, one second before the end of the 200 s track. The seek
    // is recorded as blocked because the player is closed.
    model->seek(500);
    EXPECT_EQ(model->seekNotice(), "Spotify não está aberto.");
    ASSERT_TRUE(model->lastSeek());
    EXPECT_EQ(model->lastSeek()->target, 199);
    EXPECT_EQ(model->lastSeek()->outcome, SeekOutcome::blocked("player fechado"));
}

TEST_F(MusicModelTest, ASeekShowsTheTargetAtOnceAndHoldsBackTheOldPosition) {
    spotifyPlays("T");
    model->seek(1e9);  // past the end of a 200 s track
    ASSERT_EQ(
        env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to set player position to 199.000")
            .size(),
        1u);
    ASSERT_TRUE(model->track());
    // The target shows at once: elapsed is 199, dated now, before the script answers.
    EXPECT_EQ(model->track()->elapsedAtReference, 199);
    EXPECT_EQ(model->track()->referenceDate, env.now);

    model->seek(90);
    // The old position comes back within the hold window: the expected one is shown.
    env.advance(1);
    // A stale position of 10 arrives 1 s after the seek to 90, so the expected 90 + 1 = 91 is
    // shown instead.
    post(spotifyInfo("T", "Playing", 200000, 10));
    EXPECT_DOUBLE_EQ(model->track()->elapsedAtReference, 91);
    EXPECT_EQ(model->track()->referenceDate, env.now);
    // The text "199" matches the pending "199.000" script by its prefix.
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to set player position to 199",
                                 Outcome::success(""));
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to set player position to 90.000",
                                 Outcome::success(""));
    EXPECT_EQ(model->seekNotice(), std::nullopt);
    EXPECT_EQ(model->lastSeek()->outcome, SeekOutcome::ok());
    EXPECT_NE(model->summary().find("último seek: Spotify, alvo 1:30 (90.000 s), resultado ok, às 08:00:01"),
              std::string::npos)
        << model->summary();
    // Polls 0.6 s and 1.6 s after the success; the player has arrived by then.
    env.advance(0.6);
    ASSERT_EQ(queries(), 1u);
    // A real reading of 91.6 is accepted as is and ends the hold on the old position.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "91.6")));
    EXPECT_DOUBLE_EQ(model->track()->elapsedAtReference, 91.6);
    EXPECT_FALSE(model->seekFilter().pending());
    env.advance(1);
    EXPECT_EQ(queries(), 1u);
}

TEST_F(MusicModelTest, AFailedSeekPutsTheOldPositionBack) {
    spotifyPlays("T");
    // A copy of the track is taken before the seek, so the failed seek can be checked to restore
    // it exactly.
    const NowPlayingTrack before = *model->track();
    model->seek(120);
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to set player position",
                                 Outcome::failure(-10006, "no"));
    EXPECT_EQ(model->track(), before);
    EXPECT_FALSE(model->seekFilter().pending());
    EXPECT_EQ(
        model->seekNotice(),
        "Spotify não aceitou pular para essa posição (código -10006). Esta faixa ou este player pode não permitir.");
    EXPECT_EQ(model->lastSeek()->outcome, SeekOutcome::failed(-10006));
    EXPECT_EQ(env.logged("ERRO seek falhou (-10006): no"), 1u);

    model->seek(120);
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to set player position",
                                 Outcome::failure(-1743, "not allowed"));
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::denied());
    model->seek(120);
    EXPECT_EQ(model->lastSeek()->outcome, SeekOutcome::blocked("sem Automação"));
    EXPECT_EQ(env.panes.size(), 1u);
}

}  // namespace
}  // namespace kelo
