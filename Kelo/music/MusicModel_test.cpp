#include "Kelo/music/MusicModel.hpp"

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/nowplaying/SystemNowPlayingStatus.hpp"
#include "core/support/URL.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>

namespace kelo {
namespace {

using testing::FakeArtworkService;
using testing::MusicTestEnvironment;
using Outcome = AppleScriptRunner::Outcome;

const std::string kSpotify = "com.spotify.client";
const std::string kMusic = "com.apple.Music";
const std::string kSpotifyQuery = PlayerQueryScripts::query(kSpotify);
const std::string kMusicQuery = PlayerQueryScripts::query(kMusic);

PlayerUserInfo spotifyInfo(const std::string& title, const std::string& state = "Playing", double durationMs = 200000,
                           double position = 10, std::optional<std::string> trackID = std::nullopt) {
    PlayerUserInfo info{{"Name", title},         {"Artist", std::string("A")}, {"Album", std::string("LP")},
                        {"Player State", state}, {"Duration", durationMs},     {"Playback Position", position}};
    if (trackID) info["Track ID"] = *trackID;
    return info;
}

std::string reply(const std::string& title, const std::string& state = "playing",
                  const std::string& duration = "200000", const std::string& position = "10",
                  const std::string& trackID = "", const std::string& artworkURL = "") {
    return MusicScriptParser::compose({state, title, "A", "LP", duration, position, trackID, artworkURL});
}

// A stream line of the now-playing adapter.
std::string systemLine(const std::string& bundleID, const std::string& title, bool playing,
                       const std::string& extra = "") {
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title +
           R"(","artist":"B","playing":)" + (playing ? "true" : "false") + extra + R"(},"diff":false})";
}

MediaSource tab(const std::string& id, MediaPlaybackState state, const std::string& title = "Vídeo") {
    MediaSource s;
    s.id = id;
    s.kind = MediaSourceKind::safariTab;
    s.title = title;
    s.originName = "youtube.com";
    s.state = state;
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

DecodedArtwork cover(QColor color) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return {image, image.size(), CoverRGB{color.redF(), color.greenF(), color.blueF()}};
}

ArtworkDelivery delivered(const std::string& url, std::optional<DecodedArtwork> artwork) {
    ArtworkResolution resolution;
    resolution.data = Bytes{1, 2, 3};
    resolution.url = URL::parse(url).value();
    resolution.status = ArtworkStatus::downloaded(3, 200);
    resolution.usedSource = ArtworkSource::spotifyOEmbed;
    return {"", resolution, std::move(artwork), std::nullopt};
}

class MusicModelTest : public ::testing::Test {
protected:
    MusicModelTest() {
        QObject::connect(model.get(), &MusicModel::trackChanged, [this] { ++trackChanges; });
        QObject::connect(&model->sources(), &MediaSourcesModel::listChanged, [this] { ++listChanges; });
    }

    void post(const PlayerUserInfo& info) { env.players.post(std::string(SpotifyNotification::name), info); }
    std::size_t queries(const std::string& bundleID = kSpotify) const {
        return env.appleEvents.pendingScripts(PlayerQueryScripts::query(bundleID)).size();
    }
    // Spotify runs and Automation is allowed; the first query waits.
    void startWithSpotifyAllowed() {
        env.players.running.insert(kSpotify);
        if (model->isActive()) {
            model->scheduleAutomation(kSpotify, AutomationConsentIntent::silentPoll);
        } else {
            model->start();
        }
        env.appleEvents.answerPermission(kSpotify, 0);
    }
    // Spotify plays `title`, as its state query answered.
    void spotifyPlays(const std::string& title, const std::string& duration = "200000") {
        startWithSpotifyAllowed();
        env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply(title, "playing", duration)));
    }
    std::string title() const { return model->track() ? model->track()->title : "-"; }

    MusicTestEnvironment env;
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());
    int trackChanges = 0;
    int listChanges = 0;
};

// --- feeds and the featured track ---------------------------------------------------------

TEST_F(MusicModelTest, ASpotifyNotificationRecordsTheProbeStartsThePollAndAsksForTheState) {
    model->start();
    EXPECT_FALSE(model->isPolling());
    env.players.running.insert(kSpotify);
    post(spotifyInfo("T", "Paused"));
    const PlayerProbe probe = model->probe(kSpotify);
    EXPECT_TRUE(probe.isRunning);
    EXPECT_EQ(probe.lastNotificationAt, env.now);
    EXPECT_EQ(probe.lastNotificationKeys,
              (std::vector<std::string>{"Album", "Artist", "Duration", "Name", "Playback Position", "Player State"}));
    EXPECT_TRUE(model->isPolling());
    EXPECT_EQ(title(), "T");
    EXPECT_EQ(model->feedSource(), "notificação do Spotify");
    EXPECT_EQ(model->featuredSourceID(), kSpotify);
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    EXPECT_FALSE(env.appleEvents.permissions[0].askUserIfNeeded) << "a paused track: a silent check";
    env.appleEvents.answerPermission(kSpotify, -1744);
    post(spotifyInfo("T", "Playing"));
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    EXPECT_TRUE(env.appleEvents.permissions[1].askUserIfNeeded) << "a playing track: the consent question";

    // A notification of a player that is gone leaves it closed for the next look.
    env.players.running.erase(kSpotify);
    env.appleEvents.answerPermission(kSpotify, -1744);
    post(spotifyInfo("T", "Playing"));
    EXPECT_FALSE(model->probe(kSpotify).isRunning);
    EXPECT_TRUE(env.appleEvents.pendingPermissions().empty());
}

TEST_F(MusicModelTest, ReportsCarryTheAddressAndIdOfTheSameSongOnly) {
    startWithSpotifyAllowed();
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "10",
                                                                       "spotify:track:1", "https://i.scdn.co/x")));
    post(spotifyInfo("T", "Playing", 200000, 30));  // no address, no id
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->artworkURL, "https://i.scdn.co/x");
    EXPECT_EQ(model->track()->trackID, "spotify:track:1");
    EXPECT_EQ(model->feedSource(), "notificação do Spotify");
    post(spotifyInfo("Outra", "Playing"));
    EXPECT_EQ(model->track()->artworkURL, std::nullopt);
    EXPECT_EQ(model->track()->trackID, std::nullopt);
}

TEST_F(MusicModelTest, OnlyAChangedTrackIsPublishedAndRefreshesLyricsAndCover) {
    spotifyPlays("T");
    post(spotifyInfo("T"));
    const int changes = trackChanges;
    const std::size_t lookups = env.lyrics.size();
    const std::size_t jobs = env.artwork->jobs.size();
    ASSERT_EQ(lookups, 1u);
    ASSERT_EQ(jobs, 1u);

    post(spotifyInfo("T"));
    EXPECT_EQ(trackChanges, changes) << "the very same report";

    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "12.5")));
    EXPECT_EQ(trackChanges, changes + 1) << "a new position is a new track value";
    EXPECT_EQ(env.lyrics.size(), lookups) << "but no new lookup";
    EXPECT_EQ(env.artwork->jobs.size(), jobs) << "and no new cover work";

    // A paused player asked again and again, at the same position, publishes nothing more.
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused", "200000", "40")));
    const int paused = trackChanges;
    for (int i = 0; i < 3; ++i) {
        env.advance(MusicModel::pollInterval);
        env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused", "200000", "40")));
    }
    EXPECT_EQ(trackChanges, paused);
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused", "200000", "55")));
    EXPECT_EQ(trackChanges, paused + 1) << "moved while paused";
}

TEST_F(MusicModelTest, ASafariTabFirstInTheListLeavesTheFeaturedTrackToThePlayers) {
    env.safari->enabled = true;
    spotifyPlays("T");
    post(spotifyInfo("T", "Paused"));
    env.safari->show({tab("safari:1:1:youtube.com", MediaPlaybackState::playing)});
    ASSERT_TRUE(model->sources().list().primary());
    EXPECT_EQ(model->sources().list().primary()->id, "safari:1:1:youtube.com");
    EXPECT_EQ(title(), "T") << "the island shows the tab, the featured track stays Spotify's";
    EXPECT_EQ(model->featuredSourceID(), kSpotify);

    // Pinned while paused, the tab still does not feature.
    env.safari->show({tab("safari:1:1:youtube.com", MediaPlaybackState::paused)});
    model->sources().promote("safari:1:1:youtube.com");
    EXPECT_TRUE(model->sources().list().isPinned);
    EXPECT_EQ(title(), "T");

    // Without a player track nothing is featured, whatever the tab does.
    env.players.quit(kSpotify);
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_EQ(model->feedSource(), std::nullopt);
    EXPECT_EQ(model->sources().list().primary()->id, "safari:1:1:youtube.com");
}

TEST_F(MusicModelTest, AnEmptyListClearsTheTrackButKeepsTheStatusLine) {
    env.players.running.insert(kSpotify);
    model->start();
    env.appleEvents.answerPermission(kSpotify, -1743);
    EXPECT_EQ(model->statusMessage(),
              "Automação negada para Spotify. Libere em Ajustes do Sistema > Privacidade e Segurança > Automação.");
    post(spotifyInfo("T", "Stopped"));
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_TRUE(model->statusMessage());
    post(spotifyInfo("T"));
    EXPECT_EQ(model->statusMessage(), std::nullopt) << "a featured track clears it";
}

TEST_F(MusicModelTest, TheSystemReaderFeedsItsApplicationButNeverSpotifyOrMusic) {
    model->start();
    env.systemLine(systemLine("mpv", "Filme", true));
    ASSERT_TRUE(model->track());
    EXPECT_EQ(title(), "Filme");
    EXPECT_EQ(model->featuredSourceID(), "system:mpv");
    EXPECT_EQ(model->feedSource(), "Now Playing do sistema");
    EXPECT_EQ(model->lyrics(), LyricsUIState::off()) << "lyrics only for Spotify and Music";
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::unavailable("este player não informa capa"));
    ASSERT_TRUE(model->featuredSystemSource());
    EXPECT_EQ(model->featuredSystemSource()->id, "system:mpv");

    // Another application takes over: the old feed goes.
    env.systemLine(systemLine("org.videolan.vlc", "Clipe", false));
    EXPECT_EQ(model->playerTracks().count("system:mpv"), 0u);
    EXPECT_EQ(model->featuredSourceID(), "system:org.videolan.vlc");

    // Spotify through the reader: no system source, and Spotify itself is asked.
    env.players.running.insert(kSpotify);
    env.systemLine(systemLine(kSpotify, "T", true));
    for (const MediaSource& s : model->sources().list().ordered) EXPECT_NE(s.kind, MediaSourceKind::systemNowPlaying);
    EXPECT_EQ(model->track(), std::nullopt);
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    EXPECT_TRUE(env.appleEvents.permissions.back().askUserIfNeeded) << "playing detected";
}

TEST_F(MusicModelTest, SystemCoverBytesAreDecodedOffTheMainThreadForTheirKeyOnly) {
    model->start();
    // A 1×1 GIF, base64.
    const std::string gif = R"(,"artworkData":"R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7")";
    env.systemLine(systemLine("mpv", "Filme", true, gif));
    FakeArtworkService::Job* job = env.artwork->current();
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->isResolve);
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());
    EXPECT_EQ(model->artworkSourceLabel(), "Now Playing do sistema (dados locais, sem rede)");
    env.artwork->answer({"", std::nullopt, cover(Qt::red), std::nullopt});
    EXPECT_FALSE(model->artwork().isNull());
    EXPECT_EQ(model->artworkSize(), QSize(40, 40));
    EXPECT_EQ(model->artworkStatus().kind, ArtworkStatus::Kind::localData);

    // A decode that comes back after the track changed is not shown.
    env.systemLine(systemLine("mpv", "Terceiro", true, gif));
    const std::size_t stale = env.artwork->jobs.size() - 1;
    env.systemLine(systemLine("mpv", "Quarto", true));
    env.artwork->answerLate(stale, {"", std::nullopt, cover(Qt::green), std::nullopt});
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::unavailable("este player não informa capa"));

    // Bytes that are no image.
    env.systemLine(systemLine("mpv", "Outro", true, R"(,"artworkData":"bm90IGFuIGltYWdl")"));
    env.artwork->answer({"", std::nullopt, std::nullopt, ArtworkDecodeFailure::notAnImage});
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("bytes de imagem não decodificaram (12 bytes)"));
}

TEST_F(MusicModelTest, WhenSpotifyQuitsItsFeedGoesAndThePollStopsWithNothingRunning) {
    spotifyPlays("T");
    EXPECT_TRUE(model->isPolling());
    env.players.quit(kSpotify);
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_FALSE(model->isPolling());
    EXPECT_EQ(env.logged("[musica] Spotify fechou"), 1u);
    // A quit nobody announced is found by the poll.
    env.players.launch(kSpotify);
    EXPECT_EQ(env.logged("[musica] Spotify abriu; relendo o estado"), 1u);
    env.advance(MusicModel::launchReadDelay);
    ASSERT_EQ(queries(), 1u);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    env.players.running.erase(kSpotify);
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_FALSE(model->isPolling());
}

// --- the poll and the Automation-gated queries ------------------------------------------------

TEST_F(MusicModelTest, ThePollRunsOnlyWhileAPlayerRunsAndAHungPlayerGetsOneQueryAtATime) {
    model->start();
    EXPECT_FALSE(model->isPolling());
    EXPECT_NE(model->summary().find("poll de segurança: parado (nenhum player aberto)"), std::string::npos);

    env.players.launch(kSpotify);
    EXPECT_TRUE(model->isPolling());
    EXPECT_NE(model->summary().find("poll de segurança: ativo a cada 2,5 s"), std::string::npos);
    env.advance(MusicModel::launchReadDelay);
    env.appleEvents.answerPermission(kSpotify, 0);
    EXPECT_EQ(queries(), 1u);
    // The player does not answer: ticks come and go without a second query.
    for (int i = 0; i < 4; ++i) env.advance(MusicModel::pollInterval);
    EXPECT_EQ(queries(), 1u);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(queries(), 1u) << "the next tick asks again";

    env.players.quit(kSpotify);
    EXPECT_FALSE(model->isPolling());
    env.advance(MusicModel::pollInterval * 4);
    EXPECT_EQ(queries(), 1u);
}

TEST_F(MusicModelTest, PermissionChecksAndTheirAnswers) {
    env.players.running.insert(kSpotify);
    model->start();
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    // While a check is under way, triggers start neither a check nor a query.
    post(spotifyInfo("T"));
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(env.appleEvents.permissions.size(), 1u);
    EXPECT_EQ(queries(), 0u);

    env.appleEvents.answerPermission(kSpotify, -1712);
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::unknown(-1712));
    EXPECT_EQ(env.logged("pedido de Automação Spotify: não determinado: a checagem passou do tempo limite (-1712)"),
              1u);
    env.advance(MusicModel::pollInterval);
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u) << "the next trigger checks again";
    env.appleEvents.answerPermission(kSpotify, 0);
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::allowed());
    EXPECT_EQ(queries(), 1u) << "allowed: queried at once";
    EXPECT_EQ(model->playersLackingPermission(), std::vector<PlayerStatus>{});
}

TEST_F(MusicModelTest, QueryRepliesAndFailures) {
    startWithSpotifyAllowed();
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "Can't get\ncurrent track."));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::failed(-1728));
    EXPECT_EQ(env.logged("ERRO AppleScript Spotify falhou (-1728): Can't get current track."), 1u);
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "again"));
    EXPECT_EQ(env.logged("AppleScript Spotify falhou"), 1u) << "the same code in a row: logged once";
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused", "180000")));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::ok());
    EXPECT_EQ(model->feedSource(), "AppleScript do Spotify");
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->duration, 180) << "Spotify's length is in milliseconds";
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "once more"));
    EXPECT_EQ(env.logged("AppleScript Spotify falhou"), 2u) << "a success in between: logged again";
    EXPECT_TRUE(model->track()) << "a failed query keeps the track";
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success("stopped"));
    EXPECT_EQ(model->track(), std::nullopt);

    // Music's lengths are in seconds.
    env.players.running.insert(kMusic);
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerPermission(kMusic, 0);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Canção", "playing", "240")));
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->duration, 240);
    EXPECT_EQ(model->feedSource(), "AppleScript do Música");

    // -1743 from a query marks the player denied: no more queries.
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1743, "Not authorized"));
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::denied());
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(queries(), 0u);
}

TEST_F(MusicModelTest, AnswersAfterStopOnlyUpdateTheProbe) {
    env.players.running.insert(kSpotify);
    model->start();
    model->stop();
    env.appleEvents.answerPermission(kSpotify, 0);
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::allowed());
    EXPECT_EQ(queries(), 0u) << "no query from a stopped model";

    model->start();
    ASSERT_EQ(queries(), 1u);
    model->stop();
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::ok());
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_TRUE(model->playerTracks().empty());
    env.advance(60);
    EXPECT_TRUE(env.appleEvents.pendingScripts().empty());
}

// --- control ------------------------------------------------------------------------------------

TEST_F(MusicModelTest, ControlRefusesWhatCannotGoAndSendsWhatCan) {
    spotifyPlays("T");
    model->control("playpause");
    ASSERT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to playpause").size(), 1u);
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to playpause", Outcome::success(""));
    EXPECT_EQ(model->statusMessage(), std::nullopt);
    env.advance(MusicModel::commandPollDelay);
    EXPECT_EQ(queries(), 1u) << "one poll step 0.4 s later";
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused")));

    model->control("next track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to next track",
                                 Outcome::failure(-1728, "Can't\rget it"));
    EXPECT_EQ(model->statusMessage(), "Não consegui enviar o comando ao Spotify.");
    EXPECT_EQ(env.logged("ERRO controle next track falhou (-1728): Can't get it"), 1u);
    model->control("previous track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to previous track",
                                 Outcome::failure(std::nullopt, "sem número"));
    EXPECT_EQ(env.logged("controle previous track falhou (0): sem número"), 1u);

    // Refusals.
    model->control("pause", "com.apple.Safari");
    model->control("pause", "org.videolan.vlc");
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.apple.Safari\"").size(), 0u);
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
    model->control("playpause");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to playpause", Outcome::success(""));
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "after a command that went through";

    refuseOnMpv();
    env.players.post(std::string(SpotifyNotification::name), spotifyInfo("T", "Playing", 200000, 40));
    EXPECT_TRUE(model->sources().notice()) << "the same song moving on says nothing new";
    env.players.post(std::string(SpotifyNotification::name), spotifyInfo("U"));
    ASSERT_EQ(title(), "U");
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "after another song";

    refuseOnMpv();
    env.systemLine(R"({"payload":{},"diff":false})");
    EXPECT_EQ(model->sources().notice(), std::nullopt) << "mpv left";
}

TEST_F(MusicModelTest, TheStatusLineAboutAPlayerGoesWhenItQuits) {
    spotifyPlays("T");
    model->control("next track");
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to next track",
                                 Outcome::failure(-1708, "recusado"));
    ASSERT_EQ(model->statusMessage(), "Não consegui enviar o comando ao Spotify.");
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
    env.players.running.erase(kSpotify);
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(model->statusMessage(), std::nullopt);

    // What is said of a player that was never open stays.
    model->control("next track", kSpotify);
    ASSERT_EQ(model->statusMessage(), "Spotify não está aberto.");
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
    EXPECT_FALSE(model->canControl());

    const std::size_t runs = env.runner->runs.size();
    model->control("next track");
    model->control("previous track");
    model->control("playpause");
    model->control("volume up");
    ASSERT_EQ(env.runner->runs.size(), runs + 3);
    EXPECT_EQ(env.runner->runs[runs].tail, (std::vector<std::string>{"send", "4"}));
    EXPECT_EQ(env.runner->runs[runs + 1].tail, (std::vector<std::string>{"send", "5"}));
    EXPECT_EQ(env.runner->runs[runs + 2].tail, (std::vector<std::string>{"send", "1"})) << "playing: pause";
}

// --- seeking --------------------------------------------------------------------------------------

TEST_F(MusicModelTest, SeekingRefusalsSayWhy) {
    model->start();
    model->seek(30);
    EXPECT_EQ(model->seekNotice(), "Avançar indisponível neste player");
    EXPECT_EQ(model->lastSeek(), std::nullopt);

    spotifyPlays("T");
    env.players.running.erase(kSpotify);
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
    EXPECT_EQ(model->track()->elapsedAtReference, 199);
    EXPECT_EQ(model->track()->referenceDate, env.now);

    model->seek(90);
    // The old position comes back within the hold window: the expected one is shown.
    env.advance(1);
    post(spotifyInfo("T", "Playing", 200000, 10));
    EXPECT_DOUBLE_EQ(model->track()->elapsedAtReference, 91);
    EXPECT_EQ(model->track()->referenceDate, env.now);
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
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "91.6")));
    EXPECT_DOUBLE_EQ(model->track()->elapsedAtReference, 91.6);
    EXPECT_FALSE(model->seekFilter().pending());
    env.advance(1);
    EXPECT_EQ(queries(), 1u);
}

TEST_F(MusicModelTest, AFailedSeekPutsTheOldPositionBack) {
    spotifyPlays("T");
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

// --- lyrics -----------------------------------------------------------------------------------

LyricsLookupResult failedWith(LyricsFailure failure) {
    return {std::nullopt, failure, {}, false, false};
}

TEST_F(MusicModelTest, LyricsFollowTheSwitchAndTheTrack) {
    model->setLyricsEnabled(false);
    model->start();
    EXPECT_EQ(model->lyrics(), LyricsUIState::off());
    model->setLyricsEnabled(true);
    EXPECT_EQ(model->lyrics(), LyricsUIState::waiting());
    EXPECT_EQ(env.logged("letras automáticas ligadas (consulta lrclib.net)"), 1u);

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
    EXPECT_EQ(model->lyrics(), LyricsUIState::off());
    model->setLyricsEnabled(true);
    EXPECT_EQ(env.lyrics.size(), 2u);

    model->setLyricsOffset(740);
    EXPECT_EQ(model->lyricsOffsetMs(), 500);
    EXPECT_EQ(env.defaults.integer("kelo.music.lyricsOffsetMs"), 500);
    int settings = 0;
    QObject::connect(model.get(), &MusicModel::settingsChanged, [&] { ++settings; });
    model->setLyricsOffset(600);
    EXPECT_EQ(settings, 0);
}

TEST_F(MusicModelTest, TransientLyricsFailuresAreLookedUpAgainThreeTimesAMinuteApart) {
    spotifyPlays("T");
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
    env.answerLyrics({LyricsResult::instrumental(), std::nullopt, {}, false, false});
    EXPECT_EQ(model->lyrics(), LyricsUIState::instrumental());
    EXPECT_EQ(env.logged("ERRO falha ao buscar letra:"), 3u);

    // A fourth transient failure in a row stays.
    model->retryLyrics();
    for (int attempt = 0; attempt < 4; ++attempt) {
        env.answerLyrics(failedWith(LyricsFailure::timeout()));
        env.advance(60);
    }
    EXPECT_EQ(env.pendingLyrics(), 0u);
}

TEST_F(MusicModelTest, LyricsFailuresThatWillNotPassAreNotLookedUpAgain) {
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
    env.answerLyrics(failedWith(LyricsFailure::other("cancelada")));
    EXPECT_EQ(model->lyrics(), LyricsUIState::loading());
    EXPECT_EQ(env.logged("falha ao buscar letra"), 0u);
}

TEST_F(MusicModelTest, ANewTrackDuringARecheckWaitDropsTheOldLookup) {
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

// --- the cover ----------------------------------------------------------------------------------

TEST_F(MusicModelTest, SpotifyCoversComeThroughTheChainAndFromMemory) {
    spotifyPlays("T");
    FakeArtworkService::Job* job = env.artwork->current();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->isResolve);
    EXPECT_EQ(job->request.artist, "A");
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());
    env.artwork->answer(delivered("https://i.scdn.co/image/t", cover(Qt::blue)));
    EXPECT_FALSE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::downloaded(3, 200));
    EXPECT_EQ(model->artworkSourceLabel(), "Spotify (oEmbed do Spotify)");
    EXPECT_EQ(model->artworkURLText(), "https://i.scdn.co/image/t");
    EXPECT_TRUE(model->artworkTint());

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
    spotifyPlays("T0");
    const std::size_t first = env.artwork->jobs.size() - 1;
    post(spotifyInfo("T1"));
    env.artwork->answerLate(first, delivered("https://i.scdn.co/image/late", cover(Qt::red)));
    EXPECT_TRUE(model->artwork().isNull()) << "the answer for another track";
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::loading());

    for (int i = 1; i <= 41; ++i) {
        if (i > 1) post(spotifyInfo("T" + std::to_string(i)));
        env.artwork->answer(delivered("https://i.scdn.co/image/" + std::to_string(i), cover(Qt::red)));
    }
    EXPECT_EQ(model->resolvedArtworkURLCount(), 41u);
    post(spotifyInfo("T42"));
    env.artwork->answer(delivered("https://i.scdn.co/image/42", cover(Qt::red)));
    EXPECT_EQ(model->resolvedArtworkURLCount(), 1u) << "emptied whole before the 42nd";
}

TEST_F(MusicModelTest, TheCoverWaitsForTheSwitchAndExplainsAChainWithoutCover) {
    model->setArtworkDownloadEnabled(false);
    spotifyPlays("T");
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::optedOut());
    EXPECT_EQ(env.artwork->resolveCount(), 0);
    model->setArtworkDownloadEnabled(true);
    ASSERT_EQ(env.artwork->resolveCount(), 1);
    ArtworkResolution nothing;
    nothing.status = ArtworkStatus::failed("nenhuma fonte entregou a capa");
    nothing.finalReason = "nenhuma fonte entregou uma imagem";
    env.artwork->answer({"", nothing, std::nullopt, std::nullopt});
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("nenhuma fonte entregou a capa"));
    EXPECT_EQ(env.logged("[musica] capa: falhou: nenhuma fonte entregou a capa; nenhuma fonte entregou uma imagem"), 1u)
        << env.log.lines().back();
}

TEST_F(MusicModelTest, TheTintOutlivesItsCoverByThreeSeconds) {
    spotifyPlays("T");
    env.artwork->answer(delivered("https://i.scdn.co/image/t", cover(Qt::blue)));
    const auto tint = model->artworkTint();
    ASSERT_TRUE(tint);
    post(spotifyInfo("T", "Stopped"));
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkTint(), tint);
    env.advance(2.9);
    EXPECT_EQ(model->artworkTint(), tint);
    env.advance(0.1);
    EXPECT_EQ(model->artworkTint(), std::nullopt);

    // A cover within the three seconds replaces the tint at once and keeps it.
    post(spotifyInfo("U"));
    env.artwork->answer(delivered("https://i.scdn.co/image/u", cover(Qt::blue)));
    post(spotifyInfo("V"));
    env.advance(1);
    env.artwork->answer(delivered("https://i.scdn.co/image/v", cover(Qt::red)));
    EXPECT_NEAR(model->artworkTint()->red, 1, 1e-9);
    env.advance(5);
    EXPECT_TRUE(model->artworkTint());
}

TEST_F(MusicModelTest, TheMusicAppCoverCountsOnlyForTheTrackItWasAskedFor) {
    env.players.running.insert(kMusic);
    model->start();
    env.appleEvents.answerPermission(kMusic, 0);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Canção", "playing", "240")));
    const std::string artworkScript = "tell application id \"com.apple.Music\"\n    if player state is stopped";
    ASSERT_EQ(env.appleEvents.pendingScripts(artworkScript).size(), 1u);
    EXPECT_EQ(model->artworkSourceLabel(), "Música (AppleScript, local)");
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Outra", "playing", "240")));
    AppleScriptRunner::DataOutcome bytes;
    bytes.data = Bytes{0x89, 'P', 'N', 'G'};
    env.appleEvents.answerData(artworkScript, bytes);  // the first track's, late
    EXPECT_EQ(env.artwork->jobs.size(), 0u) << "dropped: asked for another track";
    env.appleEvents.answerData(artworkScript, AppleScriptRunner::DataOutcome::failure(-1728, "no\nart"));
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("AppleScript da Música (-1728): no art"));
}

// --- start, stop and the summary ------------------------------------------------------------------

TEST_F(MusicModelTest, StopEmptiesTheFeedsAndKeepsTheProbes) {
    spotifyPlays("T");
    EXPECT_EQ(env.safari->starts, 1) << "start() starts the Safari source";
    env.systemLine(systemLine("mpv", "Filme", false));
    model->stop();
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_TRUE(model->playerTracks().empty());
    EXPECT_TRUE(model->sources().list().ordered.empty());
    EXPECT_EQ(model->lyrics(), LyricsUIState::off());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::idle());
    EXPECT_EQ(model->systemNowPlaying().status(), SystemNowPlayingStatus::off());
    EXPECT_EQ(env.safari->stops, 1);
    EXPECT_TRUE(model->probe(kSpotify).isRunning);
    EXPECT_FALSE(model->isPolling());
    // Nothing reaches a stopped model.
    post(spotifyInfo("U"));
    EXPECT_EQ(model->track(), std::nullopt);
    model->stop();
    EXPECT_EQ(env.logged("módulo desligado"), 1u);
    model->start();
    EXPECT_EQ(env.logged("módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)"), 2u);
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::allowed());
    EXPECT_EQ(env.safari->starts, 2);
    model->start();
    EXPECT_EQ(env.safari->starts, 2) << "a second start changes nothing";
}

TEST_F(MusicModelTest, TheSummaryDescribesTheModel) {
    model->start();
    const std::string empty = model->summary();
    EXPECT_EQ(empty.rfind("ligado\nsem faixa\nfonte do estado atual: nenhuma\nSpotify: fechado, nenhuma notificação "
                          "recebida, AppleScript ainda não executado, Automação ainda não perguntada (-1744)\nMúsica: "
                          "fechado",
                          0),
              0u)
        << empty;
    // One line a part, the cover's block its own lines; none runs on for hundreds of characters.
    for (const std::string& line : text::split(empty, '\n')) EXPECT_LT(line.size(), 200u) << line;
    EXPECT_NE(empty.find("poll de segurança: parado (nenhum player aberto)"), std::string::npos);
    EXPECT_NE(empty.find("cor da capa: painel ligada, pílula ligada, cor sem-tinta"), std::string::npos);
    EXPECT_NE(empty.find("último seek: nenhum"), std::string::npos);
    EXPECT_NE(empty.find("fontes: nenhuma; primária: nenhuma; fixada pelo usuário: não; fonte Safari: teste"),
              std::string::npos);

    spotifyPlays("T");
    post(spotifyInfo("T", "Paused"));
    const std::string paused = model->summary();
    EXPECT_NE(
        paused.find("\nfaixa de Spotify, pausada\nfonte do estado atual: notificação do Spotify\nSpotify: rodando, "
                    "última notificação 08:00:00 (chaves: Album,Artist,Duration,Name,Playback Position,Player "
                    "State), último AppleScript ok às 08:00:00, Automação permitida\n"),
        std::string::npos)
        << paused;
    EXPECT_NE(paused.find("poll de segurança: ativo a cada 2,5 s"), std::string::npos);
    EXPECT_NE(paused.find("fontes: spotify=1; primária: spotify, paused"), std::string::npos);
}

TEST_F(MusicModelTest, ADestroyedModelIsReachedByNothing) {
    spotifyPlays("T");
    model->control("playpause");
    model->seek(20);
    env.systemLine(systemLine("mpv", "Filme", true));
    model.reset();
    const std::size_t scripts = env.appleEvents.scripts.size();
    const std::size_t permissions = env.appleEvents.permissions.size();
    const std::size_t logLines = env.log.lines().size();
    // Every answer and timer still under way finds the model gone: a live model
    // would log the quit, and its poll and the command's poll step would queue
    // queries (the sanitizer build checks nothing freed is touched).
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to playpause", Outcome::success(""));
    env.appleEvents.answerScript("tell application id \"com.spotify.client\" to set", Outcome::success(""));
    env.answerLyrics({LyricsResult::notFound(), std::nullopt, {}, false, false});
    env.players.post(std::string(SpotifyNotification::name), spotifyInfo("U"));
    env.players.quit(kSpotify);
    env.advance(120);
    EXPECT_EQ(env.appleEvents.scripts.size(), scripts);
    EXPECT_EQ(env.appleEvents.permissions.size(), permissions);
    EXPECT_EQ(env.log.lines().size(), logLines);
    EXPECT_EQ(env.logged("Spotify fechou"), 0u);
}

}  // namespace
}  // namespace kelo
