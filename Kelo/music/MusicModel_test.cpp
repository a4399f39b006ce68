/*
 * Drives MusicModel through the MusicModelTest fixture and a fake environment in which each
 * outside event is answered by hand: player notifications and launches, Automation permission
 * checks, AppleScript queries, system now-playing lines, Safari tabs, artwork jobs, lyrics lookups
 * and the clock. Each test posts a trigger, answers whatever request is pending, and checks what
 * the model publishes: the featured track and its feed, the source list, the status line, the
 * per-player probes, log lines and summary text. Time moves only through env.advance, so poll
 * ticks, the launch read delay and re-checks fire at known moments. The final groups cover the
 * lifecycle: stop and restart, answers that arrive after stop, and answers and timers that outlive
 * the destroyed model.
 */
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

// --- feeds and the featured track ---------------------------------------------------------

TEST_F(MusicModelTest, ASpotifyNotificationRecordsTheProbeStartsThePollAndAsksForTheState) {
    // Start alone does not poll while no player runs. A notification from a running Spotify marks
    // its probe running, stamps the fake clock's time, records the sorted keys it carried, and
    // starts the poll.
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
    // A paused report triggers one permission check that does not ask the user.
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    EXPECT_FALSE(env.appleEvents.permissions[0].askUserIfNeeded) << "a paused track: a silent check";
    // After that check is answered, a Playing report triggers a second check, and this one may
    // ask.
    env.appleEvents.answerPermission(kSpotify, -1744);
    post(spotifyInfo("T", "Playing"));
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    EXPECT_TRUE(env.appleEvents.permissions[1].askUserIfNeeded) << "a playing track: the consent question";

    // A notification of a player that is gone leaves it closed for the next look.
    env.players.running.erase(kSpotify);
    // The second check is answered. Because Spotify was removed from the running set first, the
    // next notification marks the probe not running and starts no check.
    env.appleEvents.answerPermission(kSpotify, -1744);
    post(spotifyInfo("T", "Playing"));
    EXPECT_FALSE(model->probe(kSpotify).isRunning);
    EXPECT_TRUE(env.appleEvents.pendingPermissions().empty());
}

TEST_F(MusicModelTest, ReportsCarryTheAddressAndIdOfTheSameSongOnly) {
    // The query reply carries a track ID and artwork URL. The following notification for the same
    // song lacks both, yet the track keeps them, while the feed becomes the notification.
    startWithSpotifyAllowed();
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "10",
                                                                       "spotify:track:1", "https://i.scdn.co/x")));
    post(spotifyInfo("T", "Playing", 200000, 30));  // no address, no id
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->artworkURL, "https://i.scdn.co/x");
    EXPECT_EQ(model->track()->trackID, "spotify:track:1");
    EXPECT_EQ(model->feedSource(), "notificação do Spotify");
    // A different title drops the URL and ID, because they belonged to the previous song.
    post(spotifyInfo("Outra", "Playing"));
    EXPECT_EQ(model->track()->artworkURL, std::nullopt);
    EXPECT_EQ(model->track()->trackID, std::nullopt);
}

TEST_F(MusicModelTest, OnlyAChangedTrackIsPublishedAndRefreshesLyricsAndCover) {
    // After the repeat of "T", the baseline is taken: exactly one lyrics lookup and one cover job.
    spotifyPlays("T");
    post(spotifyInfo("T"));
    const int changes = trackChanges;
    const std::size_t lookups = env.lyrics.size();
    const std::size_t jobs = env.artwork->jobs.size();
    ASSERT_EQ(lookups, 1u);
    ASSERT_EQ(jobs, 1u);

    // An identical report publishes no change.
    post(spotifyInfo("T"));
    EXPECT_EQ(trackChanges, changes) << "the very same report";

    // A reply with a new position publishes one change. The title is unchanged, so no lyrics
    // lookup or cover job is added.
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "playing", "200000", "12.5")));
    EXPECT_EQ(trackChanges, changes + 1) << "a new position is a new track value";
    EXPECT_EQ(env.lyrics.size(), lookups) << "but no new lookup";
    EXPECT_EQ(env.artwork->jobs.size(), jobs) << "and no new cover work";

    // A paused player asked again and again, at the same position, publishes nothing more.
    env.advance(MusicModel::pollInterval);
    // The first paused reply at 40 may publish. The three identical replies after it publish
    // nothing, and only the move to 55 publishes one more.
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
    // A playing Safari tab becomes primary in the source list. Only a player track is featured, so
    // the featured track stays Spotify's paused "T".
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
    // Promoting the paused tab pins it, and the featured title still does not change.
    model->sources().promote("safari:1:1:youtube.com");
    EXPECT_TRUE(model->sources().list().isPinned);
    EXPECT_EQ(title(), "T");

    // Without a player track nothing is featured, whatever the tab does.
    env.players.quit(kSpotify);
    // Once Spotify quits, neither a track nor a feed remains, although the tab is still primary.
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_EQ(model->feedSource(), std::nullopt);
    EXPECT_EQ(model->sources().list().primary()->id, "safari:1:1:youtube.com");
}

TEST_F(MusicModelTest, AnEmptyListClearsTheTrackButKeepsTheStatusLine) {
    // A -1743 answer to the permission check sets the denial message. A Stopped report then clears
    // the track but keeps the message, and only a featured track clears it.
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
    // A system line from mpv becomes the featured source "system:mpv". Lyrics stay off because
    // they are only for Spotify and Music, and with no artwork data the cover status is
    // unavailable.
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
    // A line from another application removes mpv's entry and features the new source.
    EXPECT_EQ(model->playerTracks().count("system:mpv"), 0u);
    EXPECT_EQ(model->featuredSourceID(), "system:org.videolan.vlc");

    // Spotify through the reader: no system source, and Spotify itself is asked.
    env.players.running.insert(kSpotify);
    // A system line naming Spotify creates no system source and features no track. It starts a
    // permission check for Spotify itself, which may ask the user because the line reports
    // playing.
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
    // The line's artworkData starts a decode job rather than a resolve, labelled as local data
    // without network. Answering it with an image shows the cover at 40×40 with the localData
    // status.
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
    // The index of Terceiro's decode job is kept. Quarto brings no artwork data, so Terceiro's
    // decode answered afterwards is discarded, and Quarto's unavailable status remains.
    const std::size_t stale = env.artwork->jobs.size() - 1;
    env.systemLine(systemLine("mpv", "Quarto", true));
    env.artwork->answerLate(stale, {"", std::nullopt, cover(Qt::green), std::nullopt});
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::unavailable("este player não informa capa"));

    // Bytes that are no image.
    env.systemLine(systemLine("mpv", "Outro", true, R"(,"artworkData":"bm90IGFuIGltYWdl")"));
    // A notAnImage decode failure shows no cover and a failed status that gives the byte count.
    env.artwork->answer({"", std::nullopt, std::nullopt, ArtworkDecodeFailure::notAnImage});
    EXPECT_TRUE(model->artwork().isNull());
    EXPECT_EQ(model->artworkStatus(), ArtworkStatus::failed("bytes de imagem não decodificaram (12 bytes)"));
}

TEST_F(MusicModelTest, WhenSpotifyQuitsItsFeedGoesAndThePollStopsWithNothingRunning) {
    // Quitting Spotify drops its feed. With no player left running the poll stops, and the close
    // is logged once.
    spotifyPlays("T");
    EXPECT_TRUE(model->isPolling());
    env.players.quit(kSpotify);
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_FALSE(model->isPolling());
    EXPECT_EQ(env.logged("[musica] Spotify fechou"), 1u);
    // A quit nobody announced is found by the poll.
    env.players.launch(kSpotify);
    // The relaunch is logged, and one query goes out after launchReadDelay. Spotify then leaves
    // the running set with no quit event, and the next poll tick finds this, clears the track and
    // stops polling.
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
    // With no player the summary reports the poll as stopped. Launching Spotify starts it at 2.5
    // s, and one query follows launchReadDelay and the allowed permission.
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
    // While that query is unanswered, four ticks add none. Once it is answered, the next tick
    // sends one new query, so the count stays at 1.
    EXPECT_EQ(queries(), 1u);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(queries(), 1u) << "the next tick asks again";

    env.players.quit(kSpotify);
    // After the quit the poll stops, and four more intervals send no query.
    EXPECT_FALSE(model->isPolling());
    env.advance(MusicModel::pollInterval * 4);
    EXPECT_EQ(queries(), 1u);
}

TEST_F(MusicModelTest, PermissionChecksAndTheirAnswers) {
    env.players.running.insert(kSpotify);
    // Starting with Spotify running begins a permission check at once. A notification and a tick
    // during that check start neither a second check nor a query.
    model->start();
    ASSERT_EQ(env.appleEvents.pendingPermissions(kSpotify).size(), 1u);
    // While a check is under way, triggers start neither a check nor a query.
    post(spotifyInfo("T"));
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(env.appleEvents.permissions.size(), 1u);
    EXPECT_EQ(queries(), 0u);

    // The -1712 answer leaves automation unknown with that code and logs the timeout text. The
    // next tick checks again, the 0 answer allows it, and a query follows at once.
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
    // A -1728 failure records failed(-1728) and logs one error with the newline flattened. The
    // same code in the next reply adds no log line.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "Can't get\ncurrent track."));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::failed(-1728));
    EXPECT_EQ(env.logged("ERRO AppleScript Spotify falhou (-1728): Can't get current track."), 1u);
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "again"));
    EXPECT_EQ(env.logged("AppleScript Spotify falhou"), 1u) << "the same code in a row: logged once";
    env.advance(MusicModel::pollInterval);
    // The paused reply's length of 180000 becomes a duration of 180, and the feed becomes the
    // Spotify AppleScript.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T", "paused", "180000")));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::ok());
    EXPECT_EQ(model->feedSource(), "AppleScript do Spotify");
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->duration, 180) << "Spotify's length is in milliseconds";
    env.advance(MusicModel::pollInterval);
    // Because a success came in between, the same -1728 is logged again. The track is kept through
    // the failure, while the reply "stopped" clears it.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1728, "once more"));
    EXPECT_EQ(env.logged("AppleScript Spotify falhou"), 2u) << "a success in between: logged again";
    EXPECT_TRUE(model->track()) << "a failed query keeps the track";
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success("stopped"));
    EXPECT_EQ(model->track(), std::nullopt);

    // Music's lengths are in seconds.
    env.players.running.insert(kMusic);
    // Music starts running. After a tick its permission is allowed, and its reply of 240 becomes a
    // duration of 240 with Music's AppleScript as the feed.
    env.advance(MusicModel::pollInterval);
    env.appleEvents.answerPermission(kMusic, 0);
    env.appleEvents.answerScript(kMusicQuery, Outcome::success(reply("Canção", "playing", "240")));
    ASSERT_TRUE(model->track());
    EXPECT_EQ(model->track()->duration, 240);
    EXPECT_EQ(model->feedSource(), "AppleScript do Música");

    // -1743 from a query marks the player denied: no more queries.
    env.advance(MusicModel::pollInterval);
    // A -1743 from Spotify's query marks it denied, and queries() reports none after the next
    // tick.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::failure(-1743, "Not authorized"));
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::denied());
    env.advance(MusicModel::pollInterval);
    EXPECT_EQ(queries(), 0u);
}

TEST_F(MusicModelTest, AnswersAfterStopOnlyUpdateTheProbe) {
    // A permission answer after stop updates the probe but sends no query. Restarting queries at
    // once, since the probe is already allowed.
    env.players.running.insert(kSpotify);
    model->start();
    model->stop();
    env.appleEvents.answerPermission(kSpotify, 0);
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::allowed());
    EXPECT_EQ(queries(), 0u) << "no query from a stopped model";

    model->start();
    ASSERT_EQ(queries(), 1u);
    model->stop();
    // A reply after stop only sets lastScript. No track is published, and 60 s later no script is
    // pending.
    env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply("T")));
    EXPECT_EQ(model->probe(kSpotify).lastScript, ScriptResult::ok());
    EXPECT_EQ(model->track(), std::nullopt);
    EXPECT_TRUE(model->playerTracks().empty());
    env.advance(60);
    EXPECT_TRUE(env.appleEvents.pendingScripts().empty());
}

// --- start, stop and the summary ------------------------------------------------------------------

TEST_F(MusicModelTest, StopEmptiesTheFeedsAndKeepsTheProbes) {
    // Spotify playing plus an mpv line fill the feeds, and start() has started the Safari source
    // once.
    spotifyPlays("T");
    EXPECT_EQ(env.safari->starts, 1) << "start() starts the Safari source";
    env.systemLine(systemLine("mpv", "Filme", false));
    // Stop empties tracks, sources, lyrics, artwork and the system reader, stops Safari and the
    // poll, but leaves the probe's isRunning set.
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
    // A notification after stop is ignored. A second stop logs nothing more, and the second
    // "module on" log line comes from this start.
    EXPECT_EQ(model->track(), std::nullopt);
    model->stop();
    EXPECT_EQ(env.logged("módulo desligado"), 1u);
    model->start();
    EXPECT_EQ(env.logged("módulo ligado (notificações do Spotify e da Música, abertura/fechamento de apps)"), 2u);
    // The probe's allowed state survives the stop, and Safari restarts once. A repeated start
    // leaves the Safari start count at 2.
    EXPECT_EQ(model->probe(kSpotify).automation, AutomationState::allowed());
    EXPECT_EQ(env.safari->starts, 2);
    model->start();
    EXPECT_EQ(env.safari->starts, 2) << "a second start changes nothing";
}

TEST_F(MusicModelTest, TheSummaryDescribesTheModel) {
    model->start();
    // rfind at position 0 checks that the summary begins with these exact header lines.
    const std::string empty = model->summary();
    EXPECT_EQ(empty.rfind("ligado\nsem faixa\nfonte do estado atual: nenhuma\nSpotify: fechado, nenhuma notificação "
                          "recebida, AppleScript ainda não executado, Automação ainda não perguntada (-1744)\nMúsica: "
                          "fechado",
                          0),
              0u)
        << empty;
    // One line a part, the cover's block its own lines; none runs on for hundreds of characters.
    for (const std::string& line : text::split(empty, '\n')) EXPECT_LT(line.size(), 200u) << line;
    // Each summary line stays under 200 characters. The lines checked after this may appear
    // anywhere in the text.
    EXPECT_NE(empty.find("poll de segurança: parado (nenhum player aberto)"), std::string::npos);
    EXPECT_NE(empty.find("cor da capa: painel ligada, pílula ligada, cor sem-tinta"), std::string::npos);
    EXPECT_NE(empty.find("último seek: nenhum"), std::string::npos);
    EXPECT_NE(empty.find("fontes: nenhuma; primária: nenhuma; fixada pelo usuário: não; fonte Safari: teste"),
              std::string::npos);

    // After play and pause, the summary shows the paused track, its feed, and the probe line with
    // the fake clock's 08:00:00 times, the notification keys and allowed Automation.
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
    // A playpause command, a seek and an mpv line are left in progress before the model is
    // destroyed.
    spotifyPlays("T");
    model->control("playpause");
    model->seek(20);
    env.systemLine(systemLine("mpv", "Filme", true));
    model.reset();
    // Baselines for scripts, permission checks and log lines, compared after everything still in
    // progress has finished.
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
