/*
 * Exercises MPRISPlayerRaiser against fake MPRIS players on a private session bus. Each test
 * raises by application id and compares the Outcome: raised through Raise, the owning process when
 * Raise is refused, fails or goes unanswered, or notRunning when no player is identified. It also
 * checks that identification goes through the directory or the DesktopEntry, and that `done` never
 * runs before raise() returns.
 */
#include "Kelo/platform/PlayerRaising.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>

namespace kelo {
namespace {

using testing::FakeMPRISPlayer;
using RaisingOutcome = PlayerRaising::Outcome;

class PlayerRaisingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
        raiser = std::make_unique<MPRISPlayerRaiser>(bus.connect("kelo"), PlayerDirectory());
    }

    // Waits up to `ms` for the outcome and returns nullopt if none came. `synchronous` is still
    // true only while raise() itself is running, which catches a callback made too early.
    std::optional<RaisingOutcome> raise(const std::string& bundleID, int ms = 4000) {
        std::optional<RaisingOutcome> outcome;
        bool synchronous = true;
        raiser->raise(bundleID, [&](RaisingOutcome o) {
            EXPECT_FALSE(synchronous) << "never before raise() returns";
            outcome = o;
        });
        synchronous = false;
        testing::processEventsUntil([&] { return outcome.has_value(); }, ms);
        return outcome;
    }

    testing::PrivateBus bus;
    std::unique_ptr<MPRISPlayerRaiser> raiser;
};

TEST_F(PlayerRaisingTest, ARunningPlayerIsRaisedOrGivesItsProcess) {
    // A fake player without a given name takes Spotify's, which the directory identifies as
    // "com.spotify.client".
    FakeMPRISPlayer spotify(bus);
    ASSERT_TRUE(spotify.isOnline());
    EXPECT_EQ(raise("com.spotify.client"), (RaisingOutcome{RaisingOutcome::Kind::raised, std::nullopt}));
    EXPECT_TRUE(spotify.calls().contains("Raise"));

    spotify.setRootProperty("CanRaise", false);
    spotify.clearCalls();
    // The fake player runs in this test's own process, so the pid the bus reports for its
    // connection is the test's pid.
    const auto own = static_cast<std::int32_t>(QCoreApplication::applicationPid());
    EXPECT_EQ(raise("com.spotify.client"), (RaisingOutcome{RaisingOutcome::Kind::process, own}));
    EXPECT_FALSE(spotify.calls().contains("Raise"));

    // A CanRaise player whose Raise fails still gives its process.
    spotify.setRootProperty("CanRaise", true);
    spotify.setErrorReply("Raise", "org.freedesktop.DBus.Error.Failed");
    EXPECT_EQ(raise("com.spotify.client"), (RaisingOutcome{RaisingOutcome::Kind::process, own}));
}

TEST_F(PlayerRaisingTest, PlayersAreKnownByTheDirectoryOrTheirDesktopEntry) {
    // An empty bus ends as the default Outcome, notRunning with no pid.
    EXPECT_EQ(raise("com.spotify.client"), RaisingOutcome{}) << "nothing on the bus";
    // The directory does not know this name, so the DesktopEntry "mpv" is what identifies it.
    FakeMPRISPlayer mpv(bus, "org.mpris.MediaPlayer2.mpv.instance4242");
    ASSERT_TRUE(mpv.isOnline());
    mpv.setRootProperty("DesktopEntry", QStringLiteral("mpv"));
    EXPECT_EQ(raise("mpv"), (RaisingOutcome{RaisingOutcome::Kind::raised, std::nullopt}));
    EXPECT_EQ(raise("com.spotify.client"), RaisingOutcome{}) << "its DesktopEntry is not Spotify's name";
    FakeMPRISPlayer other(bus, "org.mpris.MediaPlayer2.someplayer");
    other.setRootProperty("DesktopEntry", QStringLiteral("org.example.Player"));
    EXPECT_EQ(raise("org.example.Player").value().kind, RaisingOutcome::Kind::raised);
    FakeMPRISPlayer nameless(bus, "org.mpris.MediaPlayer2.radio");
    nameless.setRootProperty("DesktopEntry", 7);  // of the wrong type: as if absent
    EXPECT_EQ(raise("mpris.radio").value().kind, RaisingOutcome::Kind::raised);
}

TEST_F(PlayerRaisingTest, AHungPlayerOnlyDelaysTheAnswer) {
    FakeMPRISPlayer spotify(bus);
    // The player never answers. The DesktopEntry and CanRaise Gets each wait out their 1 s limit,
    // and then the bus daemon supplies the process id. The 6000 ms wait leaves room for both
    // timeouts.
    spotify.setReplyDelay(-1);
    const auto own = static_cast<std::int32_t>(QCoreApplication::applicationPid());
    // The directory knows the name; CanRaise goes unanswered; the bus gives the process.
    EXPECT_EQ(raise("com.spotify.client", 6000), (RaisingOutcome{RaisingOutcome::Kind::process, own}));
}

TEST(PlayerRaisingWithoutBusTest, NothingRuns) {
    // A connection name that was never opened is not usable, so raise() goes straight to its
    // deferred notRunning.
    MPRISPlayerRaiser raiser(QDBusConnection(QStringLiteral("kelo-none")), PlayerDirectory());
    std::optional<RaisingOutcome> outcome;
    raiser.raise("com.spotify.client", [&](RaisingOutcome o) { outcome = o; });
    // Not yet set: even without a bus, `done` waits for the event loop.
    EXPECT_FALSE(outcome);
    ASSERT_TRUE(testing::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome, RaisingOutcome{});
}

}  // namespace
}  // namespace kelo
