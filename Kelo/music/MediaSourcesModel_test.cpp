/*
 * These tests drive MediaSourcesModel through a whole MusicModel built over MusicTestEnvironment's
 * fakes. Spotify's state arrives as answers to the fake Apple event queue, Safari tabs come
 * through the fake Safari source, and system players come as JSON lines fed to the reader. Each
 * fixture switches the Safari source on, marks Spotify as running, starts the model and answers
 * Spotify's permission before any test step. The tests then check pin ordering, publishing only on
 * change, command routing with its notices, and the summary on a desktop where Safari never runs.
 */
#include "Kelo/music/MediaSourcesModel.hpp"

#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/music/AppleEventQueue.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/SafariMediaProvider.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/testing/FakeScriptBackend.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::MusicTestEnvironment;
using Outcome = AppleScriptRunner::Outcome;

const std::string kSpotifyID = "com.spotify.client";

MediaSource safariTab(const std::string& id, MediaPlaybackState state) {
    MediaSource s;
    s.id = id;
    s.kind = MediaSourceKind::safariTab;
    s.title = "Vídeo " + id;
    s.originName = "youtube.com";
    s.state = state;
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

std::string stateReply(const std::string& state) {
    // Only the first field varies between replies. With the other fields fixed, a change of state
    // is the only thing that can make the list differ, and that is what the change counter relies
    // on.
    return MusicScriptParser::compose({state, "T", "A", "LP", "200000", "10", "", ""});
}

class MediaSourcesModelTest : public ::testing::Test {
protected:
    MediaSourcesModelTest() {
        // Connected before start() so that every publication, including the first ones, is
        // counted.
        QObject::connect(&sources(), &MediaSourcesModel::listChanged, [this] { ++listChanges; });
        env.safari->enabled = true;
        env.players.running.insert(kSpotifyID);
        model->start();
        env.appleEvents.answerPermission(kSpotifyID, 0);
    }
    MediaSourcesModel& sources() { return model->sources(); }
    void spotify(const std::string& state) {
        // A query is scheduled only when none is pending. Otherwise a second query would stay
        // unanswered, and later pendingScripts counts would be off.
        if (env.appleEvents.pendingScripts(PlayerQueryScripts::query(kSpotifyID)).empty()) {
            model->scheduleAutomation(kSpotifyID, AutomationConsentIntent::silentPoll);
        }
        env.appleEvents.answerScript(PlayerQueryScripts::query(kSpotifyID), Outcome::success(stateReply(state)));
    }
    std::vector<std::string> ids() {
        std::vector<std::string> out;
        for (const MediaSource& s : sources().list().ordered) out.push_back(s.id);
        return out;
    }

    MusicTestEnvironment env;
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());
    int listChanges = 0;
};

TEST_F(MediaSourcesModelTest, APinPutsItsSourceFirstUntilItIsUnpinnedOrGone) {
    spotify("playing");
    env.safari->show({safariTab("safari:1:1:youtube.com", MediaPlaybackState::paused),
                      safariTab("safari:1:2:youtube.com", MediaPlaybackState::paused)});
    // Without a pin, playing Spotify comes before the paused tabs, and the tabs keep the order in
    // which they were shown.
    EXPECT_EQ(ids(), (std::vector<std::string>{kSpotifyID, "safari:1:1:youtube.com", "safari:1:2:youtube.com"}));
    sources().promote("safari:1:1:youtube.com");
    EXPECT_EQ(ids().front(), "safari:1:1:youtube.com");
    EXPECT_TRUE(sources().list().isPinned);
    // Promoting a different source moves the pin. Promoting the pinned source again clears it, and
    // the ranking falls back to its unpinned order.
    sources().promote("safari:1:2:youtube.com");  // the pin moves
    EXPECT_EQ(ids().front(), "safari:1:2:youtube.com");
    sources().promote("safari:1:2:youtube.com");  // and goes
    EXPECT_EQ(sources().pinnedID(), std::nullopt);
    EXPECT_EQ(ids().front(), kSpotifyID);

    sources().promote("safari:1:2:youtube.com");
    // Publishing a tab list without the pinned tab drops the pin. The pin is not restored when the
    // tab returns in the next call.
    env.safari->show({safariTab("safari:1:1:youtube.com", MediaPlaybackState::paused)});
    EXPECT_EQ(sources().pinnedID(), std::nullopt) << "the pinned tab closed";
    env.safari->show({safariTab("safari:1:1:youtube.com", MediaPlaybackState::paused),
                      safariTab("safari:1:2:youtube.com", MediaPlaybackState::paused)});
    EXPECT_FALSE(sources().list().isPinned) << "and coming back does not pin it again";

    sources().promote(kSpotifyID);
    sources().clearPin();
    EXPECT_EQ(sources().pinnedID(), std::nullopt);
}

TEST_F(MediaSourcesModelTest, AnUnchangedListIsNotPublishedAgain) {
    spotify("playing");
    const int changes = listChanges;
    // An empty Safari list and a reselection both rebuild to the same list, so the counter must
    // not move. A new Spotify state must move it exactly once.
    env.safari->show({});
    model->reselectFeatured();
    EXPECT_EQ(listChanges, changes);
    spotify("paused");
    EXPECT_EQ(listChanges, changes + 1);
}

TEST_F(MediaSourcesModelTest, CommandsGoToTheirSource) {
    spotify("playing");
    // The toggle resolves against the listed state: playing Spotify gets "pause", and once it
    // reads as paused it gets "play".
    sources().perform(MediaCommand::togglePlayPause, kSpotifyID);
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to pause").size(), 1u);
    spotify("paused");
    sources().perform(MediaCommand::togglePlayPause, kSpotifyID);
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to play").size(), 1u);

    sources().perform(MediaCommand::previous, kSpotifyID);
    EXPECT_EQ(sources().notice(), "Spotify não aceita esse comando.");
    EXPECT_EQ(sources().shownNotice(), "Spotify não aceita esse comando.");
    // An id absent from the list is ignored: the earlier notice stays as it was.
    sources().perform(MediaCommand::next, "com.nobody.listed");
    EXPECT_EQ(sources().notice(), "Spotify não aceita esse comando.") << "an id not listed changes nothing";

    // A Safari tab: the provider answers; a missing permission also asks for it.
    env.safari->show({safariTab("safari:1:1:youtube.com", MediaPlaybackState::playing)});
    sources().perform(MediaCommand::pause, "safari:1:1:youtube.com");
    ASSERT_EQ(env.safari->commands.size(), 1u);
    // The provider's answer arrives through the stored completion. A needsPermission answer both
    // sets the notice and asks for Automation once.
    env.safari->commands[0].completion(MediaControlResult::needsPermission());
    EXPECT_EQ(sources().notice(), "Para controlar youtube.com, libere a Automação e toque de novo.");
    EXPECT_EQ(env.safari->automationRequests, 1);
    sources().perform(MediaCommand::pause, "safari:1:1:youtube.com");
    // An ok answer from the provider clears the model's notice.
    env.safari->commands[1].completion(MediaControlResult::ok());
    EXPECT_EQ(sources().notice(), std::nullopt);

    // Without an own notice the Safari source's shows only while it is on.
    env.safari->ownNotice = "Abra o Safari";
    EXPECT_EQ(sources().shownNotice(), "Abra o Safari");
    env.safari->enabled = false;
    EXPECT_EQ(sources().shownNotice(), std::nullopt);
}

TEST_F(MediaSourcesModelTest, TheSystemSourceIsCommandedThroughTheReaderUntilASendFails) {
    env.systemLine(R"({"payload":{"bundleIdentifier":"mpv","title":"Filme","playing":true},"diff":false})");
    // The command goes to the reader process as its arguments; the test checks only the tail of
    // the last run.
    sources().perform(MediaCommand::previous, "system:mpv");
    ASSERT_FALSE(env.runner->runs.empty());
    EXPECT_EQ(env.runner->runs.back().tail, (std::vector<std::string>{"send", "5"}));
    SystemNowPlayingRun failed;
    failed.exitCode = 1;
    // A run with exit code 1 counts as a send failure only after the main executor runs the
    // pending work. After one failure, the same command is refused with the model's own notice.
    env.runner->answer(failed);
    env.main.runPending();
    ASSERT_EQ(model->systemNowPlaying().sendFailures(), 1);
    sources().perform(MediaCommand::previous, "system:mpv");
    EXPECT_EQ(sources().notice(), "mpv (Now Playing) não aceita esse comando.");
}

TEST(MediaSourcesModelSummaryTest, AnEmptyListAndTheSafariSourceOnThisDesktop) {
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(100, 10);
    AppleEventQueue queue(std::make_shared<FakeScriptBackend>(), main, log);
    testing::FakePlayerEvents players;  // Safari never runs here
    // Each call builds a fresh provider, so each one reads the defaults as they are at that
    // moment. This is how the host count drops to 2 after the set.
    const auto safari = [&] { return std::make_unique<SafariMediaProvider>(defaults, queue, players, scheduler, log); };
    MediaSourcesModel sources(safari());
    EXPECT_EQ(sources.summary(),
              "fontes: nenhuma; primária: nenhuma; fixada pelo usuário: não; fonte Safari: desligado, 6 host(s) "
              "permitido(s), 0 aba(s) listada(s)");
    sources.rebuild();
    EXPECT_TRUE(sources.list().ordered.empty());

    // Nothing is listed, so every tab command is refused at once.
    const std::unique_ptr<SafariMediaProvider> provider = safari();
    std::optional<MediaControlResult> answer;
    provider->perform(MediaCommand::play, "safari:1:1:x", [&](MediaControlResult r) { answer = r; });
    EXPECT_EQ(answer, MediaControlResult::unsupported());
    EXPECT_FALSE(provider->isEnabled());
    EXPECT_EQ(provider->diagnosticSection().title, "Safari (fonte opcional)");
    EXPECT_EQ(provider->diagnosticSection().lines.back(),
              "Passo a passo: no Linux não há Safari nem Automação para liberar; os navegadores chegam ao Kelo pelo "
              "leitor do Now Playing do sistema (MPRIS).");
    defaults.set("kelo.music.safari.hosts", std::string("youtube.com\nvimeo.com"));
    EXPECT_EQ(safari()->summary(), "fonte Safari: desligado, 2 host(s) permitido(s), 0 aba(s) listada(s)");
}

}  // namespace
}  // namespace kelo
