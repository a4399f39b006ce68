/*
 * Runs PlayerNotifications on a private session bus against a fake MPRIS player that owns
 * Spotify's name, and checks what gets posted. The fixture starts the player at 83.5 s, builds the
 * notifier, waits until it knows the owner, and confirms that the starting state is read without
 * being posted. Each post is recorded along with whether it arrived on the main thread. The tests
 * cover the user info's fields and units, which senders are heard, which property changes count,
 * how repeated and bursty signals are coalesced, how values are checked, and what happens without
 * a bus.
 */
#include "Kelo/platform/PlayerNotifications.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <QDBusObjectPath>
#include <QThread>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::FakeMPRISPlayer;

// One recorded `posted` emission; `onMainThread` is captured inside the slot so a test can check
// it ran on the application's thread.
struct Posted {
    QString name;
    PlayerUserInfo userInfo;
    bool onMainThread = false;
};

class PlayerNotificationsTest : public ::testing::Test {
protected:
    // Without a private bus daemon the whole test is skipped rather than failed. The position is
    // in microseconds, so 83'500'000 becomes 83.5 in "Playback Position".
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
        player = std::make_unique<FakeMPRISPlayer>(bus);
        ASSERT_TRUE(player->isOnline());
        player->setPosition(83'500'000);
        listen();
    }

    void listen() {
        // Built from the test's own connection named "kelo", with an empty PlayerDirectory, so the
        // directory's own entry for Spotify is what gets heard.
        notifications = std::make_unique<PlayerNotifications>(bus.connect("kelo"), PlayerDirectory());
        QObject::connect(notifications.get(), &PlayerNotifications::posted,
                         [this](const QString& name, const PlayerUserInfo& info) {
                             posted.push_back({name, info, QThread::currentThread() == qApp->thread()});
                         });
        // The owner is looked up asynchronously; until it is known, no signal can be accepted, so
        // every test starts only after this.
        ASSERT_TRUE(testing::processEventsUntil([&] { return !notifications->currentOwner().isEmpty(); }));
        // The player's state at the start is read, not announced.
        testing::processEventsFor(50);
        ASSERT_TRUE(posted.empty());
    }

    // Returns false if fewer than `count` posts arrive before processEventsUntil gives up.
    bool waitForPosts(std::size_t count) {
        return testing::processEventsUntil([&] { return posted.size() >= count; });
    }

    // Long enough for a signal that would be taken to arrive.
    void settle() { testing::processEventsFor(300); }

    // Declared first, so it is destroyed last, after the player and the notifier that use its
    // connections.
    testing::PrivateBus bus;
    std::unique_ptr<FakeMPRISPlayer> player;
    std::unique_ptr<PlayerNotifications> notifications;
    std::vector<Posted> posted;
};

TEST_F(PlayerNotificationsTest, APropertyChangeBecomesSpotifysNotification) {
    // Setting the track changes Metadata and produces the first post; the status change then
    // produces the second, which carries both.
    player->setTrack({"4uLU6hMCjMI75M1A2tKUQC",
                      "Águas de Março",
                      {"Elis Regina", "Tom Jobim"},
                      "Elis & Tom",
                      215'500'000,
                      "https://i.scdn.co/image/ab67616d"});
    ASSERT_TRUE(waitForPosts(1));
    player->setPlaybackStatus("Playing");
    ASSERT_TRUE(waitForPosts(2));

    // The fake player's emissions are always posted from the notifier's thread, which is expected
    // to be the main one.
    EXPECT_EQ(posted[1].name, "com.spotify.client.PlaybackStateChanged");
    EXPECT_TRUE(posted[1].onMainThread);
    // Units traced: a length of 215'500'000 µs becomes Duration 215'500.0 ms. The position of
    // 83'500'000 µs becomes 83.5 s. The artist list is joined with ", ", and the track id gains
    // the "spotify:track:" form.
    const PlayerUserInfo expected{{"Player State", std::string("playing")},
                                  {"Name", std::string("Águas de Março")},
                                  {"Artist", std::string("Elis Regina, Tom Jobim")},
                                  {"Album", std::string("Elis & Tom")},
                                  {"Duration", 215'500.0},
                                  {"Playback Position", 83.5},
                                  {"Track ID", std::string("spotify:track:4uLU6hMCjMI75M1A2tKUQC")}};
    EXPECT_EQ(posted[1].userInfo, expected);
    // The first one knew the state from the start: stopped.
    EXPECT_EQ(std::get<std::string>(posted[0].userInfo.at("Player State")), "stopped");

    // Feeds the posted user info through the music code's own reader, so the notification's shape
    // is checked end to end. The snapshot's duration is in seconds, hence 215.5.
    const Date now = currentDate();
    const auto snapshot = SpotifyNotification::snapshot(posted[1].userInfo, now);
    ASSERT_FALSE(snapshot.isNothing());
    EXPECT_EQ(snapshot.track->title, "Águas de Março");
    EXPECT_EQ(snapshot.track->trackID, "spotify:track:4uLU6hMCjMI75M1A2tKUQC");
    EXPECT_EQ(snapshot.track->duration, 215.5);
    EXPECT_EQ(snapshot.track->elapsedAtReference, 83.5);
    EXPECT_TRUE(snapshot.track->isPlaying);
    EXPECT_EQ(snapshot.track->sourceBundleID, "com.spotify.client");
    // Each Position was asked for; none was signalled.
    EXPECT_EQ(player->calls().count("Get org.mpris.MediaPlayer2.Player Position"), 2);
}

TEST_F(PlayerNotificationsTest, ASignalFromAnyoneButTheOwnerIsIgnored) {
    // A second connection on the same bus sends a well-formed PropertiesChanged; it is dropped
    // only because its sender is not the owner.
    QDBusConnection impostor = bus.connect("impostor");
    impostor.send(FakeMPRISPlayer::propertiesChanged(
        {{"PlaybackStatus", QStringLiteral("Playing")}, {"Metadata", QVariantMap{{"xesam:title", "Golpe"}}}}));
    settle();
    EXPECT_TRUE(posted.empty());

    // A player that gave up the name is no longer heard either.
    player->quit();
    // Releasing the name clears the owner, so signals still sent over the old player's connection
    // are ignored.
    ASSERT_TRUE(testing::processEventsUntil([&] { return notifications->currentOwner().isEmpty(); }));
    player->connection().send(FakeMPRISPlayer::propertiesChanged({{"PlaybackStatus", QStringLiteral("Playing")}}));
    settle();
    EXPECT_TRUE(posted.empty());

    // The next owner is.
    FakeMPRISPlayer next(bus);
    ASSERT_TRUE(next.isOnline());
    // The notifier follows NameOwnerChanged to the new unique name without being rebuilt.
    ASSERT_TRUE(testing::processEventsUntil([&] { return notifications->currentOwner() == next.uniqueName(); }));
    next.setTrack({"abc", "Wave", {"Tom Jobim"}, "Wave", 180'000'000, {}});
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(std::get<std::string>(posted[0].userInfo.at("Name")), "Wave");
}

TEST_F(PlayerNotificationsTest, OnlyPlaybackChangesAreAnnounced) {
    // Volume and Shuffle are player-interface properties too, but neither is PlaybackStatus nor
    // Metadata, so they cause no post and no Position call.
    player->setPlayerProperty("Volume", 0.5);
    player->setPlayerProperty("Shuffle", true);
    settle();
    EXPECT_TRUE(posted.empty());

    // Invalidated values are read again, with the position.
    player->setPlayerProperty("PlaybackStatus", QStringLiteral("Paused"));
    ASSERT_TRUE(waitForPosts(1));
    player->setMetadata({{"xesam:title", QStringLiteral("Chega de Saudade")}});
    ASSERT_TRUE(waitForPosts(2));
    // The value changes without a signal, and the signal then only invalidates Metadata. Getting
    // "Wave" proves Metadata was fetched again rather than taken from the message. The status kept
    // from before is still "paused".
    player->setPlayerPropertySilently("Metadata", QVariantMap{{"xesam:title", QStringLiteral("Wave")}});
    player->connection().send(FakeMPRISPlayer::propertiesChanged({}, {"Metadata"}));
    ASSERT_TRUE(waitForPosts(3));
    EXPECT_EQ(std::get<std::string>(posted[2].userInfo.at("Name")), "Wave");
    EXPECT_EQ(std::get<std::string>(posted[2].userInfo.at("Player State")), "paused");
    EXPECT_EQ(std::get<double>(posted[2].userInfo.at("Playback Position")), 83.5);
}

// A player may resend its properties hundreds of times a second: the same
// values tell nothing (and ask for no position), and a burst of changes is
// told once, with its last values.
TEST_F(PlayerNotificationsTest, RepeatedValuesTellNothingAndABurstIsToldOnce) {
    // Two changes close together may produce one post or two, which is why the test waits for at
    // least one and then settles before counting.
    player->setTrack({"1", "Primeira", {"Ana"}, "LP", 180'000'000, {}});
    player->setPlaybackStatus("Playing");
    ASSERT_TRUE(waitForPosts(1));
    settle();
    const std::size_t told = posted.size();
    EXPECT_EQ(std::get<std::string>(posted.back().userInfo.at("Player State")), "playing");

    player->clearCalls();
    // Two hundred signals repeating unchanged values must neither post nor ask for Position, since
    // the position is only fetched for a notification that will be posted.
    for (int i = 0; i < 200; ++i) player->announce({"PlaybackStatus", "Metadata"});
    settle();
    EXPECT_EQ(posted.size(), told);
    EXPECT_EQ(player->calls().count("Get org.mpris.MediaPlayer2.Player Position"), 0);
    // Values the player did not send, read again and found the same: nothing either.
    player->connection().send(FakeMPRISPlayer::propertiesChanged({}, {"Metadata", "PlaybackStatus"}));
    settle();
    EXPECT_EQ(posted.size(), told);

    // Fifty title changes arrive faster than the 16 ms frame, so several are merged into each
    // post. Only the last title is guaranteed to appear.
    for (int i = 1; i <= 50; ++i) { player->setMetadata({{"xesam:title", QStringLiteral("Faixa %1").arg(i)}}); }
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return posted.size() > told && std::get<std::string>(posted.back().userInfo.at("Name")) == "Faixa 50";
    }));
    settle();
    // Fewer than 50 posts shows coalescing. The loop below checks that no two consecutive posts
    // are identical.
    EXPECT_LT(posted.size() - told, 50u);
    for (std::size_t i = told + 1; i < posted.size(); ++i) {
        EXPECT_NE(posted[i].userInfo, posted[i - 1].userInfo) << "told twice: " << i;
    }
}

TEST_F(PlayerNotificationsTest, APeersValuesAreTypedCheckedAndCapped) {
    // A 5000-character title is cut to the policy's limit instead of being dropped. Each of the
    // other four values is left out rather than coerced.
    player->setMetadata({{"xesam:title", QString(5000, QChar('a'))},
                         {"xesam:artist", QStringLiteral("texto, não lista")},
                         {"xesam:album", 7},
                         {"mpris:length", qlonglong{-5}},
                         {"mpris:trackid", QStringLiteral("/com/spotify/track/texto")}});
    ASSERT_TRUE(waitForPosts(1));
    const PlayerUserInfo& info = posted[0].userInfo;
    EXPECT_EQ(std::get<std::string>(info.at("Name")).size(), PlayerFieldPolicy::maxTextCharacters);
    for (const char* absent : {"Artist", "Album", "Duration", "Track ID"}) EXPECT_EQ(info.count(absent), 0u) << absent;

    // A position that cannot be a track's is left out; a player that will not say is not waited for.
    player->setPosition(-1);
    player->setPlaybackStatus("Playing");
    ASSERT_TRUE(waitForPosts(2));
    EXPECT_EQ(posted[1].userInfo.count("Playback Position"), 0u);
    // An error reply to every Get: the post is not held for the 1 s timeout and goes out without a
    // position, keeping the new status.
    player->setErrorReply("Get", "org.freedesktop.DBus.Error.Failed");
    player->setPlaybackStatus("Paused");
    ASSERT_TRUE(waitForPosts(3));
    EXPECT_EQ(posted[2].userInfo.count("Playback Position"), 0u);
    EXPECT_EQ(std::get<std::string>(posted[2].userInfo.at("Player State")), "paused");
}

TEST_F(PlayerNotificationsTest, SpotifysPositionZeroIsPassedOn) {
    // Zero is a real position here, not a missing one, so it is posted as 0.0.
    player->setReportsZeroPosition(true);
    player->setPlaybackStatus("Playing");
    ASSERT_TRUE(waitForPosts(1));
    EXPECT_EQ(std::get<double>(posted[0].userInfo.at("Playback Position")), 0.0);
}

TEST(PlayerNotificationsNoBusTest, WithoutABusNothingIsPosted) {
    // A connection name that was never opened gives a disconnected QDBusConnection. Exactly one
    // matching line must appear in the shared log.
    PlayerNotifications notifications(QDBusConnection(QStringLiteral("kelo-no-session-bus")), PlayerDirectory());
    EXPECT_TRUE(notifications.currentOwner().isEmpty());
    const auto lines = KeloLog::shared().lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("sem barramento de sessão; os players contam como fechados") !=
                                       std::string::npos;
                            }),
              1);
}

}  // namespace
}  // namespace kelo
