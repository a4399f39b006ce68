/*
 * Exercises MPRISPlayerWatcher against fake MPRIS players on a private session bus. The fixture
 * gives the watcher its own connection and records the names carried by its playerChanged and
 * playerSeeked signals. It then starts the watcher and spins the event loop until the watcher
 * reports ready. Each test drives a fake player and waits with processEventsUntil until the
 * watcher's map reflects the change. The tests cover players present at start-up, arrival,
 * property changes, seeks and departure, signals from a connection that does not own the player's
 * name, signals that only name invalidated properties, and the asynchronous position read and
 * method call.
 */
#include "Kelo/platform/MPRISPlayerWatcher.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <memory>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::FakeMPRISPlayer;

class MPRISPlayerWatcherTest : public ::testing::Test {
protected:
    // Skips rather than fails when no private bus could be started, and reports the reason the bus
    // gives.
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    }

    // Signals are connected before start() so nothing emitted during the initial load is missed;
    // the assertion ends the calling test if the watcher never becomes ready.
    void watch() {
        // The watcher gets a connection of its own, so its calls and the fake players' signals
        // come from different unique names.
        watcher = std::make_unique<MPRISPlayerWatcher>(bus.connect("adapter"));
        QObject::connect(watcher.get(), &MPRISPlayerWatcher::playerChanged,
                         [this](const QString& name) { changes.push_back(name.toStdString()); });
        QObject::connect(watcher.get(), &MPRISPlayerWatcher::playerSeeked,
                         [this](const QString& name) { seeks.push_back(name.toStdString()); });
        watcher->start();
        ASSERT_TRUE(testing::processEventsUntil([&] { return watcher->isReady(); }));
    }

    // Points into the watcher's map and is null for an unknown name; fetch it again after
    // processing events, because entries can be added or removed then.
    const MPRISPlayerWatcher::Player* player(const std::string& name) const {
        const auto it = watcher->players().find(name);
        return it == watcher->players().end() ? nullptr : &it->second;
    }

    // Empty both when the player is unknown and when its state has no title.
    std::optional<std::string> title(const std::string& name) const {
        const auto* p = player(name);
        return p ? p->state.title() : std::nullopt;
    }

    testing::PrivateBus bus;
    std::unique_ptr<MPRISPlayerWatcher> watcher;
    std::vector<std::string> changes;
    std::vector<std::string> seeks;
};

TEST_F(MPRISPlayerWatcherTest, PlayersPresentAtTheStartAreLoadedBeforeReady) {
    FakeMPRISPlayer spotify(bus);
    FakeMPRISPlayer vlc(bus, "org.mpris.MediaPlayer2.vlc.instance7");
    ASSERT_TRUE(spotify.isOnline() && vlc.isOnline());
    // The length 200'000'000 is in microseconds, as MPRIS reports mpris:length.
    spotify.setTrack({"id1", "Song", {"Ana"}, "LP", 200'000'000, {}});
    spotify.setPlaybackStatus("Playing");
    vlc.setRootProperty("DesktopEntry", "vlc");
    // Owns a name outside the org.mpris.MediaPlayer2 prefix, so the watcher must skip it and find
    // exactly two players.
    FakeMPRISPlayer notAPlayer(bus, "org.example.Other");
    watch();
    ASSERT_EQ(watcher->players().size(), 2u);
    EXPECT_EQ(title("org.mpris.MediaPlayer2.spotify"), "Song");
    EXPECT_EQ(player("org.mpris.MediaPlayer2.spotify")->state.replyState(), "playing");
    EXPECT_EQ(player("org.mpris.MediaPlayer2.spotify")->desktopEntry, "spotify");
    // owner is the unique connection name behind the player, not the well-known name used as the
    // map key.
    EXPECT_EQ(player("org.mpris.MediaPlayer2.spotify")->owner, spotify.uniqueName());
    EXPECT_EQ(player("org.mpris.MediaPlayer2.vlc.instance7")->desktopEntry, "vlc");
    // Already true because the initial load completes before isReady turns true.
    EXPECT_TRUE(player("org.mpris.MediaPlayer2.vlc.instance7")->loaded);
}

TEST_F(MPRISPlayerWatcherTest, ComingChangingJumpingAndLeavingAreSeen) {
    watch();
    // Started with no players, so everything below reaches the watcher through bus signals.
    EXPECT_TRUE(watcher->players().empty());
    auto spotify = std::make_unique<FakeMPRISPlayer>(bus);
    // Two waits are needed: the entry appears when the name is claimed, before its properties are
    // fetched and loaded turns true.
    ASSERT_TRUE(testing::processEventsUntil([&] { return player("org.mpris.MediaPlayer2.spotify") != nullptr; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return player("org.mpris.MediaPlayer2.spotify")->loaded; }));

    spotify->setTrack({"id2", "Other", {"Bia"}, "EP", 100'000'000, {}});
    ASSERT_TRUE(testing::processEventsUntil([&] { return title("org.mpris.MediaPlayer2.spotify") == "Other"; }));
    spotify->setPlaybackStatus("Paused");
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return player("org.mpris.MediaPlayer2.spotify")->state.replyState() == "paused"; }));

    // Sent from the fake's own connection, so the signal comes from the name's owner and is
    // accepted; the argument is a position in microseconds, and 42'000'000 reads back as 42.0
    // seconds.
    QDBusMessage seeked =
        QDBusMessage::createSignal(FakeMPRISPlayer::objectPath, FakeMPRISPlayer::playerInterface, "Seeked");
    seeked << qlonglong{42'000'000};
    spotify->connection().send(seeked);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !seeks.empty(); }));
    EXPECT_EQ(player("org.mpris.MediaPlayer2.spotify")->state.positionSeconds(), 42.0);

    // Cleared so only the departure is counted; destroying the fake drops its bus name.
    changes.clear();
    spotify.reset();
    ASSERT_TRUE(testing::processEventsUntil([&] { return watcher->players().empty(); }));
    // The departure produces exactly one notification, naming the player.
    EXPECT_EQ(changes, std::vector<std::string>{"org.mpris.MediaPlayer2.spotify"});
}

TEST_F(MPRISPlayerWatcherTest, OnlyTheOwnerOfAPlayersNameSpeaksForIt) {
    FakeMPRISPlayer spotify(bus);
    spotify.setTrack({"id1", "Real", {"Ana"}, "LP", 200'000'000, {}});
    watch();
    // A second connection with its own unique name that owns no player name sends the same signals
    // a player would.
    QDBusConnection forger = bus.connect("forger");
    forger.send(
        FakeMPRISPlayer::propertiesChanged({{"Metadata", QVariantMap{{"xesam:title", QStringLiteral("Forged")}}}}));
    QDBusMessage seeked =
        QDBusMessage::createSignal(FakeMPRISPlayer::objectPath, FakeMPRISPlayer::playerInterface, "Seeked");
    seeked << qlonglong{1};
    forger.send(seeked);
    // A real change after the forged ones: once it is seen, they would have been too.
    spotify.setPlaybackStatus("Playing");
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return player("org.mpris.MediaPlayer2.spotify")->state.replyState() == "playing"; }));
    // The forged title and seek were dropped, while the owner's status change got through.
    EXPECT_EQ(title("org.mpris.MediaPlayer2.spotify"), "Real");
    EXPECT_TRUE(seeks.empty());
}

TEST_F(MPRISPlayerWatcherTest, InvalidatedPropertiesAreReadAgain) {
    FakeMPRISPlayer spotify(bus);
    spotify.setPlaybackStatus("Playing");
    watch();
    // Cleared after watch() so the counts cover only the reaction to the signal below.
    spotify.clearCalls();
    changes.clear();
    // A signal that only names what changed: the values are asked for.
    spotify.connection().send(FakeMPRISPlayer::propertiesChanged({}, {"PlaybackStatus"}));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !changes.empty(); }));
    // A single GetAll for the whole player interface is expected, not a Get for the named
    // property.
    EXPECT_EQ(spotify.calls(), QStringList{"GetAll org.mpris.MediaPlayer2.Player"});
    EXPECT_EQ(player("org.mpris.MediaPlayer2.spotify")->state.replyState(), "playing");
}

TEST_F(MPRISPlayerWatcherTest, PositionReadsAndCalls) {
    FakeMPRISPlayer spotify(bus);
    spotify.setTrack({"id1", "Song", {"Ana"}, "LP", 200'000'000, {}});
    spotify.setPosition(12'000'000);
    watch();
    std::optional<MPRISValue> position;
    bool answered = false;
    // For a known player the answer comes later, through the event loop.
    watcher->readPosition("org.mpris.MediaPlayer2.spotify", [&](std::optional<MPRISValue> value) {
        position = std::move(value);
        answered = true;
    });
    ASSERT_TRUE(testing::processEventsUntil([&] { return answered; }));
    EXPECT_EQ(position, (MPRISValue{std::int64_t{12'000'000}}));

    answered = false;
    // For a name the watcher does not track, the callback runs before readPosition returns, with
    // no value, so no event processing is needed.
    watcher->readPosition("org.mpris.MediaPlayer2.gone", [&](std::optional<MPRISValue> value) {
        position = std::move(value);
        answered = true;
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(position, std::nullopt);

    // The outer optional records whether the callback ran; the inner one is the error text, empty
    // on success.
    std::optional<std::optional<std::string>> outcome;
    watcher->callPlayer("org.mpris.MediaPlayer2.spotify", "Play",
                        [&](std::optional<std::string> error) { outcome = std::move(error); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, std::nullopt);
    // The fake acts on Play, which shows the call reached it.
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Playing");

    outcome.reset();
    spotify.setErrorReply("Next", "org.mpris.MediaPlayer2.Error.Failed");
    watcher->callPlayer("org.mpris.MediaPlayer2.spotify", "Next",
                        [&](std::optional<std::string> error) { outcome = std::move(error); });
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.has_value(); }));
    // The error text joins the D-Bus error name and the fake's message with ": ".
    EXPECT_EQ(*outcome, "org.mpris.MediaPlayer2.Error.Failed: erro de teste");
}

}  // namespace
}  // namespace kelo
