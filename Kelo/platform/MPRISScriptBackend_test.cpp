/*
 * Runs MPRISScriptBackend against FakeMPRISPlayer instances on a private bus and compares whole
 * Outcome values. Each test starts with one fake player holding a known track and a separate
 * client connection. run builds a fresh backend with the given reply limit and executes the script
 * through offMain, because the backend blocks while the fake's replies are produced by this
 * thread's event loop. The tests cover the query reply, wrongly typed metadata, each command,
 * refusals and D-Bus errors, timeouts, the exact-text rule, players with no directory entry or no
 * owner, instance-suffixed names, and a missing bus.
 */
#include "Kelo/platform/MPRISScriptBackend.hpp"

#include "core/music/AppleScriptTimeoutGuard.hpp"
#include "core/music/AutomationProbeBackoff.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <future>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace kelo {

namespace AppleScriptRunner {
// gtest prints failing Outcome values through this function; it sits in Outcome's namespace so
// argument-dependent lookup finds it.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << "{texto " << (outcome.text ? "\"" + *outcome.text + "\"" : "nenhum") << ", código "
         << (outcome.errorCode ? std::to_string(*outcome.errorCode) : "nenhum") << ", mensagem "
         << outcome.errorMessage.value_or("nenhuma") << "}";
}
}  // namespace AppleScriptRunner

namespace {

using AppleScriptRunner::Outcome;
using testing::FakeMPRISPlayer;

constexpr const char* spotify = "com.spotify.client";

// The state query exactly as the program writes it for Spotify.
const std::string spotifyQuery =
    "tell application id \"com.spotify.client\"\n"
    "    if player state is stopped then return \"stopped\"\n"
    "    if player state is playing then\n"
    "        set keloState to \"playing\"\n"
    "    else\n"
    "        set keloState to \"paused\"\n"
    "    end if\n"
    "    set keloSep to (character id 31)\n"
    "    set keloTitle to \"\"\n"
    "    set keloArtist to \"\"\n"
    "    set keloAlbum to \"\"\n"
    "    set keloDuration to \"\"\n"
    "    set keloPosition to \"\"\n"
    "    set keloTrackID to \"\"\n"
    "    set keloArt to \"\"\n"
    "    try\n"
    "        set keloTitle to ((name of current track) as text)\n"
    "        set keloArtist to ((artist of current track) as text)\n"
    "        set keloAlbum to ((album of current track) as text)\n"
    "        set keloDuration to ((duration of current track) as text)\n"
    "    end try\n"
    "    try\n"
    "        set keloPosition to ((player position) as text)\n"
    "    end try\n"
    "    try\n"
    "        set keloTrackID to ((id of current track) as text)\n"
    "    end try\n"
    "    try\n"
    "        set keloArt to ((artwork url of current track) as text)\n"
    "    end try\n"
    "    return keloState & keloSep & keloTitle & keloSep & keloArtist & keloSep & keloAlbum & keloSep & "
    "keloDuration & keloSep & keloPosition & keloSep & keloTrackID & keloSep & keloArt\n"
    "end tell";

// Builds the one-line command form: the quoted bundle ID, then " to " and the command.
std::string tell(const std::string& bundleID, const std::string& command) {
    return "tell application id \"" + bundleID + "\" to " + command;
}

// As the Apple Event queue sends it.
std::string sent(const std::string& script) {
    // Wraps the script with the same timeout guard the queue uses, so runScript's unwrapping is
    // exercised.
    return AppleScriptTimeoutGuard::guarded(script, AutomationProbeTiming::scriptTimeoutSeconds);
}

// Runs a blocking call on another thread while this one serves the fake player.
template <typename F>
auto offMain(F f) {
    // The launch::async policy runs f on a new thread; waiting on this thread instead would stop
    // the fake player from replying.
    auto result = std::async(std::launch::async, std::move(f));
    // Spins the event loop until the future is ready, for at most 15000 ms; result.get() still
    // waits if that bound was reached first.
    testing::processEventsUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                15000);
    return result.get();
}

class MPRISScriptBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
        // Uses the fake's default name, which the tests address through the `spotify` bundle ID.
        player = std::make_unique<FakeMPRISPlayer>(bus);
        ASSERT_TRUE(player->isOnline());
        player->setTrack({"4uLU6hMCjMI75M1A2tKUQC",
                          "Águas de Março",
                          {"Elis Regina", "Tom Jobim"},
                          "Elis & Tom",
                          215'500'000,
                          "https://i.scdn.co/image/ab67616d"});
        player->setPlaybackStatus("Playing");
        // 83'500'000 µs is the 83.5 s the query reply reports.
        player->setPosition(83'500'000);
        // A connection of its own, so the backend's calls reach the fake over the bus.
        client = bus.connect("kelo");
    }

    // Runs `script` as the Apple Event queue sends it (`wrapped`) or as it stands.
    Outcome run(const std::string& script, std::chrono::milliseconds limit = std::chrono::seconds(5),
                bool wrapped = true) {
        // A new backend for each run, so the limit applies to this one script.
        MPRISScriptBackend backend(client, PlayerDirectory(), limit);
        return offMain([&] { return backend.runScript(wrapped ? sent(script) : script); });
    }

    testing::PrivateBus bus;
    std::unique_ptr<FakeMPRISPlayer> player;
    QDBusConnection client{QString()};
};

TEST_F(MPRISScriptBackendTest, TheQueryGetsItsEightFields) {
    // The 215'500'000 µs length appears as 215500, in milliseconds for this bundle ID, and the
    // position in seconds as 83.5. Artists are joined with ", ", and the track field is not the
    // fake's raw object path.
    const std::string expected = MusicScriptParser::compose(
        {"playing", "Águas de Março", "Elis Regina, Tom Jobim", "Elis & Tom", "215500", "83.5",
         "spotify:track:4uLU6hMCjMI75M1A2tKUQC", "https://i.scdn.co/image/ab67616d"});
    // Guards the hand-written text above against changes in the generator.
    ASSERT_EQ(PlayerQueryScripts::query(spotify), spotifyQuery);
    EXPECT_EQ(run(spotifyQuery), Outcome::success(expected));
    // Also without the time-out block around it.
    MPRISScriptBackend backend(client, PlayerDirectory());
    // Without the wrapper, unwrapped returns the text unchanged and the reply is the same.
    EXPECT_EQ(offMain([&] { return backend.runScript(spotifyQuery); }), Outcome::success(expected));

    // Parsing the reply back with the millisecond flag set gives a duration of 215.5 s.
    const auto track = MusicScriptParser::parse(expected, spotify, true, Date{}).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->duration, 215.5);
    EXPECT_EQ(track->elapsedAtReference, 83.5);
    EXPECT_TRUE(track->isPlaying);

    // Spotify's client may report Position 0; the reply says so.
    player->setReportsZeroPosition(true);
    // A position reported as 0 is carried as "0" rather than left out.
    player->setPlaybackStatus("Paused");
    EXPECT_EQ(
        *run(spotifyQuery).text,
        MusicScriptParser::compose({"paused", "Águas de Março", "Elis Regina, Tom Jobim", "Elis & Tom", "215500", "0",
                                    "spotify:track:4uLU6hMCjMI75M1A2tKUQC", "https://i.scdn.co/image/ab67616d"}));
    // Stopped short-circuits to the single word, with no fields.
    player->setPlaybackStatus("Stopped");
    EXPECT_EQ(run(spotifyQuery), Outcome::success("stopped"));
}

TEST_F(MPRISScriptBackendTest, MetadataOfTheWrongTypeLeavesItsFieldEmpty) {
    // Every field except the album has a type the state does not accept: a number for the title,
    // and a string where a list, a number or an object path is expected, or an object path for the
    // art URL.
    player->setMetadata({{"xesam:title", 42},
                         {"xesam:artist", QStringLiteral("não é lista")},
                         {"xesam:album", QStringLiteral("Álbum")},
                         {"mpris:length", QStringLiteral("215500000")},
                         {"mpris:trackid", QStringLiteral("/com/spotify/track/x")},
                         {"mpris:artUrl", QVariant::fromValue(QDBusObjectPath("/x"))}});
    // Only those fields come back empty; state and position are unaffected.
    EXPECT_EQ(*run(spotifyQuery).text, MusicScriptParser::compose({"playing", "", "", "Álbum", "", "83.5", "", ""}));
}

TEST_F(MPRISScriptBackendTest, CommandsReachThePlayer) {
    struct Case {
        std::string command;
        QString call;
        QString statusAfter;
    };
    // The cases run in order on one player, so each status follows from the one before: pause
    // leaves Paused, play Playing, playpause Paused again, and next, previous and the seek leave
    // it as it was.
    const Case cases[] = {
        {"pause", "Pause", "Paused"},
        {"play", "Play", "Playing"},
        {"playpause", "PlayPause", "Paused"},
        {"next track", "Next", "Paused"},
        {"previous track", "Previous", "Paused"},
        {"set player position to 12.250", "SetPosition /com/spotify/track/4uLU6hMCjMI75M1A2tKUQC 12250000", "Paused"},
    };
    for (const Case& c : cases) {
        player->clearCalls();
        EXPECT_EQ(run(tell(spotify, c.command)), Outcome::success("")) << c.command;
        // Each run makes exactly two calls on the player, the GetAll and the command; the owner
        // lookup goes to the bus daemon, and this name needs no DesktopEntry read.
        EXPECT_EQ(player->calls(), (QStringList{"GetAll org.mpris.MediaPlayer2.Player", c.call})) << c.command;
        EXPECT_EQ(player->playerProperty("PlaybackStatus").toString(), c.statusAfter) << c.command;
    }
    // 12.250 s became 12'250'000 µs.
    EXPECT_EQ(player->playerProperty("Position").toLongLong(), 12'250'000);

    // Spotify's client may take SetPosition and do nothing: the command still went.
    player->setIgnoresSetPosition(true);
    // Still a success, because only the call's reply is checked; the position stays where the
    // earlier seek left it.
    EXPECT_EQ(run(tell(spotify, "set player position to 200.000")), Outcome::success(""));
    EXPECT_EQ(player->calls().last(), "SetPosition /com/spotify/track/4uLU6hMCjMI75M1A2tKUQC 200000000");
    EXPECT_EQ(player->playerProperty("Position").toLongLong(), 12'250'000);
}

TEST_F(MPRISScriptBackendTest, RefusalsAndErrorsAsAppleEventErrors) {
    // The refusal comes after GetAll, so GetAll is the only call the player sees.
    player->setPlayerProperty("CanSeek", false);
    player->clearCalls();
    EXPECT_EQ(run(tell(spotify, "set player position to 10.000")),
              Outcome::failure(-1708, "org.mpris.MediaPlayer2.Player.CanSeek é falso"));
    EXPECT_EQ(player->calls(), QStringList{"GetAll org.mpris.MediaPlayer2.Player"});

    // CanControl false refuses even though CanPlay was never changed.
    player->setPlayerProperty("CanControl", false);
    EXPECT_EQ(run(tell(spotify, "play")), Outcome::failure(-1708, "org.mpris.MediaPlayer2.Player.CanControl é falso"));
    player->setPlayerProperty("CanControl", true);

    player->setErrorReply("Next", "org.freedesktop.DBus.Error.UnknownMethod");
    // An unknown method is reported like a refusal, -1708 with the error name as message; an
    // unlisted error name gives -10000.
    EXPECT_EQ(run(tell(spotify, "next track")), Outcome::failure(-1708, "org.freedesktop.DBus.Error.UnknownMethod"));
    player->setErrorReply("Previous", "com.example.Player.Busy");
    EXPECT_EQ(run(tell(spotify, "previous track")), Outcome::failure(-10000, "com.example.Player.Busy"));

    // With the NoTrack path as track id there is no current track, and CanSeek is set back to true
    // so that the track check is what fails.
    player->setMetadata(
        {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/mpris/MediaPlayer2/TrackList/NoTrack"))}});
    player->setPlayerProperty("CanSeek", true);
    EXPECT_EQ(run(tell(spotify, "set player position to 10.000")), Outcome::failure(-1728, "sem faixa atual"));
}

TEST_F(MPRISScriptBackendTest, AHungPlayerTimesOut) {
    // With this delay the fake does not answer within the limit, so the calls run out the
    // deadline.
    player->setReplyDelay(-1);
    // A 300 ms limit keeps the test short; the query and a command both report -1712.
    EXPECT_EQ(run(spotifyQuery, std::chrono::milliseconds(300)),
              Outcome::failure(-1712, "o aplicativo não respondeu a tempo"));
    EXPECT_EQ(run(tell(spotify, "play"), std::chrono::milliseconds(300)).errorCode, -1712);
    // A slow one inside the limit is waited for.
    player->setReplyDelay(100);
    // 100 ms is well inside 3 s, so the command succeeds.
    EXPECT_EQ(run(tell(spotify, "pause"), std::chrono::seconds(3)), Outcome::success(""));
}

TEST_F(MPRISScriptBackendTest, OnlyTheTextsTheProgramWritesAreUnderstood) {
    // Each entry breaks one rule. They include a wrong case or trailing blank in the verb, an
    // unknown verb, and seek numbers that are not whole digits with three decimals or that fail
    // the seconds check. Others are a doubled space, an application name instead of an id, and the
    // query with one character added or removed. One is another player's query with this id put
    // in: 21 is the length of the tell prefix and 15 the length of the ID replaced. The last are
    // wrappers left unclosed, with the count spelled out, followed by a newline, or padded with a
    // blank line.
    const std::string invalid[] = {
        "",
        "play",
        tell(spotify, "Play"),
        tell(spotify, "play "),
        tell(spotify, "play\n"),
        tell(spotify, "stop"),
        tell(spotify, "activate"),
        tell(spotify, "set player position to 12"),
        tell(spotify, "set player position to 12.5"),
        tell(spotify, "set player position to 12,500"),
        tell(spotify, "set player position to -1.000"),
        tell(spotify, "set player position to 1e3.000"),
        tell(spotify, "set player position to 99999999.000"),
        "tell application id \"com.spotify.client\"  to play",
        "tell application \"Spotify\" to play",
        spotifyQuery + "\n",
        spotifyQuery.substr(0, spotifyQuery.size() - 1),
        PlayerQueryScripts::query("com.apple.Music").replace(21, 15, "com.spotify.client"),
        "with timeout of 6 seconds\n" + tell(spotify, "play"),
        "with timeout of six seconds\n" + tell(spotify, "play") + "\nend timeout",
        "with timeout of 6 seconds\n" + tell(spotify, "play") + "\nend timeout\n",
        "with timeout of 6 seconds\n\n" + tell(spotify, "play") + "\nend timeout",
    };
    // As they stand: the queue's time-out block would trim blanks at the ends.
    for (const std::string& script : invalid) {
        // Run unwrapped so exactly these texts reach the backend.
        EXPECT_EQ(run(script, std::chrono::seconds(5), false), Outcome::failure(std::nullopt, "script inválido"))
            << script;
    }
    // None of them caused any call on the player.
    EXPECT_TRUE(player->calls().isEmpty());
}

TEST_F(MPRISScriptBackendTest, PlayersWithoutALinuxFormAndClosedOnesAreNotRunning) {
    const Outcome closed = Outcome::failure(-600, "o aplicativo não está aberto");
    // Neither ID has a directory entry, so even text that is not one of the program's answers -600
    // rather than invalid script.
    for (const char* id : {"com.apple.Music", "com.apple.Safari"}) {
        EXPECT_EQ(run(PlayerQueryScripts::query(id)), closed) << id;
        EXPECT_EQ(run(tell(id, "play")), closed) << id;
        EXPECT_EQ(run("tell application id \"" + std::string(id) + "\" to do something else"), closed) << id;
    }
    MPRISScriptBackend backend(client, PlayerDirectory(), std::chrono::seconds(5));
    // runScriptData gives -600 for an ID without an entry and invalid script for a known player.
    EXPECT_EQ(offMain([&] { return backend.runScriptData(sent(tell("com.apple.Music", "get artwork"))); }),
              AppleScriptRunner::DataOutcome::failure(-600, "o aplicativo não está aberto"));
    EXPECT_EQ(offMain([&] { return backend.runScriptData(sent(tell(spotify, "get artwork"))); }),
              AppleScriptRunner::DataOutcome::failure(std::nullopt, "script inválido"));

    // isRunning and determinePermission also block on bus calls, so they too go through offMain.
    EXPECT_TRUE(offMain([&] { return backend.isRunning(spotify); }));
    EXPECT_EQ(offMain([&] { return backend.determinePermission(spotify, true); }), 0);
    EXPECT_EQ(offMain([&] { return backend.determinePermission("com.apple.Music", false); }), -600);
    // After quit the name has no owner, and every entry point reports the player as closed.
    player->quit();
    EXPECT_FALSE(offMain([&] { return backend.isRunning(spotify); }));
    EXPECT_EQ(offMain([&] { return backend.determinePermission(spotify, false); }), -600);
    EXPECT_EQ(run(spotifyQuery), closed);
    EXPECT_EQ(run(tell(spotify, "play")), closed);
}

TEST_F(MPRISScriptBackendTest, AnInstanceNameServesItsPlayerWithTheLengthInSeconds) {
    // An instance-suffixed name: the plain name has no owner, so the backend has to find this one
    // through ListNames.
    FakeMPRISPlayer vlc(bus, "org.mpris.MediaPlayer2.vlc.instance4321");
    ASSERT_TRUE(vlc.isOnline());
    vlc.setMetadata({{"xesam:title", QStringLiteral("Wave")},
                     {"mpris:length", qlonglong{90'250'000}},
                     {"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/org/videolan/vlc/playlist/3"))}});
    vlc.setPlaybackStatus("Playing");
    vlc.setPosition(1'000'000);
    // This bundle ID gets the length in seconds: 90'250'000 µs gives 90.25, and the 1'000'000 µs
    // position gives 1. The track path is passed through unchanged, and artist, album and art are
    // empty because the metadata has none.
    EXPECT_EQ(
        *run(PlayerQueryScripts::query("org.videolan.vlc")).text,
        MusicScriptParser::compose({"playing", "Wave", "", "", "90.25", "1", "/org/videolan/vlc/playlist/3", ""}));
    EXPECT_EQ(run(tell("org.videolan.vlc", "set player position to 2.000")), Outcome::success(""));
    // The seek is addressed with this player's own track path; 2.000 s became 2000000 µs.
    EXPECT_EQ(vlc.calls().last(), "SetPosition /org/videolan/vlc/playlist/3 2000000");

    // Browsers share a name: the player's DesktopEntry says whose it is.
    FakeMPRISPlayer brave(bus, "org.mpris.MediaPlayer2.chromium.instance77");
    // The shared name alone cannot say which browser this is, so the backend reads DesktopEntry,
    // and the directory maps it to one bundle ID only.
    brave.setRootProperty("DesktopEntry", "brave-browser");
    brave.setPlaybackStatus("Paused");
    MPRISScriptBackend backend(client, PlayerDirectory(), std::chrono::seconds(5));
    EXPECT_TRUE(offMain([&] { return backend.isRunning("com.brave.Browser"); }));
    // Another bundle ID behind the same shared name is not served, because the desktop entry maps
    // elsewhere.
    EXPECT_FALSE(offMain([&] { return backend.isRunning("com.google.Chrome"); }));
    // run builds its own backend, so the name is looked up again and the call reaches this fake.
    EXPECT_EQ(run(tell("com.brave.Browser", "play")), Outcome::success(""));
    EXPECT_EQ(brave.playerProperty("PlaybackStatus").toString(), "Playing");
}

TEST(MPRISScriptBackendNoBusTest, WithoutABusEveryPlayerIsClosedAndTheLogSaysSoOnce) {
    const auto count = [] {
        const auto lines = KeloLog::shared().lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("sem barramento de sessão; os players contam como fechados") != std::string::npos;
        });
    };
    // A connection handle for a name that was never connected, so MPRISDBus::usable fails and no
    // call is attempted.
    MPRISScriptBackend backend(QDBusConnection(QStringLiteral("kelo-no-session-bus")), PlayerDirectory());
    // Called directly, without offMain, because nothing blocks when the bus is unusable.
    EXPECT_FALSE(backend.isRunning(spotify));
    EXPECT_EQ(backend.determinePermission(spotify, false), -600);
    EXPECT_EQ(backend.runScript(sent(spotifyQuery)).errorCode, -600);
    EXPECT_EQ(backend.runScript(sent(tell(spotify, "play"))).errorCode, -600);
    // Four refused calls leave the log line exactly once.
    EXPECT_EQ(count(), 1);
}

}  // namespace
}  // namespace kelo
