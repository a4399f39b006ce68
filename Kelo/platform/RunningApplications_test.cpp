/*
 * Runs RunningApplications against a private session bus with fake MPRIS players and, when it is
 * installed, a real mpv. Each test builds the watcher through watch(). watch records launched and
 * terminated as "abriu" and "fechou" lines and waits for the first listing; the tests then drive
 * players and wait on that event list. The cases are a player present before the listing, launch
 * and quit, instances, shared names told apart by DesktopEntry, the no-bus case, and a full round
 * through mpv and the script backend.
 */
#include "Kelo/platform/RunningApplications.hpp"

#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/platform/MPRISScriptBackend.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/MpvPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/WavWriter.hpp"

#include <future>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelo {
namespace {

using testing::FakeMPRISPlayer;

class RunningApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a private bus daemon, every fixture test is skipped with the reason the bus
        // reports.
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    }

    void watch(PlayerDirectory directory = PlayerDirectory()) {
        // The watcher gets a connection of its own, so the players' names reach it only through
        // the bus.
        running = std::make_unique<RunningApplications>(bus.connect("kelo"), std::move(directory));
        QObject::connect(running.get(), &RunningApplications::launched,
                         [this](const QString& id) { events.push_back("abriu " + id.toStdString()); });
        QObject::connect(running.get(), &RunningApplications::terminated,
                         [this](const QString& id) { events.push_back("fechou " + id.toStdString()); });
        // Waiting for readiness first means the listing is in, so later events come only from
        // NameOwnerChanged.
        ASSERT_TRUE(testing::processEventsUntil([&] { return running->isReady(); }));
    }

    bool waitForEvents(std::size_t count) {
        return testing::processEventsUntil([&] { return events.size() >= count; });
    }

    testing::PrivateBus bus;
    std::unique_ptr<RunningApplications> running;
    std::vector<std::string> events;
};

TEST_F(RunningApplicationsTest, APlayerRunningAtTheStartIsAnnouncedOnceTheListingArrives) {
    FakeMPRISPlayer spotify(bus);
    // The player is online before the watcher exists, so only the listing can reveal it; its
    // default name is expected to map to com.spotify.client.
    ASSERT_TRUE(spotify.isOnline());
    watch();
    EXPECT_TRUE(running->isRunning("com.spotify.client"));
    EXPECT_EQ(events, std::vector<std::string>{"abriu com.spotify.client"});
    EXPECT_FALSE(running->isRunning("com.apple.Music"));
    EXPECT_FALSE(running->isRunning("org.videolan.vlc"));
}

TEST_F(RunningApplicationsTest, LaunchAndQuitAreSeen) {
    watch();
    EXPECT_FALSE(running->isRunning("com.spotify.client"));
    {
        FakeMPRISPlayer spotify(bus);
        ASSERT_TRUE(waitForEvents(1));
        EXPECT_TRUE(running->isRunning("com.spotify.client"));
        spotify.quit();
        ASSERT_TRUE(waitForEvents(2));
        EXPECT_FALSE(running->isRunning("com.spotify.client"));
    }
    // Gone with its connection.
    {
        FakeMPRISPlayer spotify(bus);
        ASSERT_TRUE(waitForEvents(3));
    }
    // The fourth event is the fechou caused by destroying the fake at the end of the block.
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(events, (std::vector<std::string>{"abriu com.spotify.client", "fechou com.spotify.client",
                                                "abriu com.spotify.client", "fechou com.spotify.client"}));
}

TEST_F(RunningApplicationsTest, InstancesAndSharedNames) {
    watch();
    auto first = std::make_unique<FakeMPRISPlayer>(bus, "org.mpris.MediaPlayer2.vlc.instance100");
    auto second = std::make_unique<FakeMPRISPlayer>(bus, "org.mpris.MediaPlayer2.vlc.instance200");
    // Browsers built on Chromium share one name; their desktop entry tells them apart.
    FakeMPRISPlayer brave(bus, "org.mpris.MediaPlayer2.chromium.instance300");
    brave.setRootProperty("DesktopEntry", "brave-browser.desktop");
    FakeMPRISPlayer unknown(bus, "org.mpris.MediaPlayer2.chromium.instance400");
    unknown.setRootProperty("DesktopEntry", "some-other-browser");
    FakeMPRISPlayer notListed(bus, "org.mpris.MediaPlayer2.rhythmbox");
    // Two events are expected: the two VLC instances share one bundle and announce once, while the
    // unknown desktop entry and the name without a directory entry announce nothing.
    ASSERT_TRUE(waitForEvents(2));
    // The extra 200 ms lets any surplus event arrive, so the exact list below shows there was
    // none.
    testing::processEventsFor(200);
    EXPECT_EQ(events, (std::vector<std::string>{"abriu org.videolan.vlc", "abriu com.brave.Browser"}));
    EXPECT_TRUE(running->isRunning("org.videolan.vlc"));
    EXPECT_TRUE(running->isRunning("com.brave.Browser"));
    EXPECT_FALSE(running->isRunning("com.google.Chrome"));

    // VLC has quit only when its last instance has.
    first.reset();
    // The second instance still owns its name, so VLC keeps running and no event is added.
    testing::processEventsFor(200);
    EXPECT_TRUE(running->isRunning("org.videolan.vlc"));
    second.reset();
    ASSERT_TRUE(waitForEvents(3));
    EXPECT_EQ(events.back(), "fechou org.videolan.vlc");
}

TEST(RunningApplicationsNoBusTest, WithoutABusNothingRuns) {
    // A connection under a name that was never opened is not connected, so no listing is awaited
    // and readiness is immediate.
    RunningApplications running(QDBusConnection(QStringLiteral("kelo-no-session-bus")), PlayerDirectory());
    EXPECT_TRUE(running.isReady());
    EXPECT_FALSE(running.isRunning("com.spotify.client"));
}

// mpv with its MPRIS plugin, under a table of the test's own.
TEST_F(RunningApplicationsTest, MpvsLaunchAndQuit) {
    if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
        GTEST_SKIP() << "sem player MPRIS real: " << missing.toStdString();
    }
    QTemporaryDir folder;
    const QString file = folder.filePath("faixa.wav");
    ASSERT_TRUE(testing::WavWriter::write(file, 2, {"Garota de Ipanema", "Tom Jobim", "Getz/Gilberto"}));
    // A table of the test's own maps io.mpv to mpv's MPRIS name, independent of the default
    // directory.
    const PlayerDirectory table({{"io.mpv", "org.mpris.MediaPlayer2.mpv", {"mpv"}}});
    watch(table);

    testing::MpvPlayer mpv(bus, file);
    ASSERT_TRUE(mpv.start()) << mpv.problem().toStdString();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(events, std::vector<std::string>{"abriu io.mpv"});
    EXPECT_TRUE(running->isRunning("io.mpv"));

    // It plays the file with the tags written into it, once it has opened it.
    MPRISScriptBackend backend(bus.connect("scripts"), table);
    std::optional<NowPlayingTrack> track;
    std::string lastReply;
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            // runScript runs on its own thread and is polled with a zero wait, while the main
            // thread keeps processing events in 5 ms slices.
            auto reply =
                std::async(std::launch::async, [&] { return backend.runScript(PlayerQueryScripts::query("io.mpv")); });
            while (reply.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            }
            // The last reply is kept so the failure message can show it if the wait times out.
            lastReply = reply.get().text.value_or("");
            track = MusicScriptParser::parse(lastReply, "io.mpv", false, Date{}).track;
            // Until the file is read, mpv names the track after the file.
            return track && track->duration;
        },
        10000))
        << lastReply;
    EXPECT_EQ(track->title, "Garota de Ipanema");
    EXPECT_EQ(track->artist, "Tom Jobim");
    EXPECT_EQ(track->album, "Getz/Gilberto");
    ASSERT_TRUE(track->duration);
    // The 2 passed to WavWriter comes back as a duration of 2 seconds, within 0.01.
    EXPECT_NEAR(*track->duration, 2.0, 0.01);

    ASSERT_TRUE(mpv.quit());
    ASSERT_TRUE(waitForEvents(2));
    // This fechou follows mpv's quit, not the end of the test's scope.
    EXPECT_EQ(events.back(), "fechou io.mpv");
    EXPECT_FALSE(running->isRunning("io.mpv"));
}

}  // namespace
}  // namespace kelo
