// The now-playing provider over the real adapter on a private bus.
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/AdapterPayload.hpp"
#include "core/nowplaying/SystemNowPlayingHealth.hpp"
#include "core/nowplaying/SystemNowPlayingPreference.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"

#include "Kelo/music/testing/FakeAdapterRunner.hpp"
#include "Kelo/music/testing/SystemNowPlayingProviderTestSupport.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <csignal>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

// The provider over the real adapter on a private bus: the runner's threads
// post to Qt's main thread, the timers wait for the test to move them.
class SystemNowPlayingProviderOverAdapterTest : public ::testing::Test {
protected:
    // A bus that failed to start skips the test rather than failing it, and the bus's own problem
    // text becomes the skip reason.
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    }
    // The provider owns the runner, so after this `runner` dangles. The provider is dropped here
    // while the bus, scheduler and log it was built over still exist.
    void TearDown() override { provider.reset(); }

    // Builds a real process runner whose only environment entry points the adapter at the private
    // bus, then hands it to the provider. With no `directory`, the adapter is searched for beside
    // the built KELO_ADAPTER_BINARY. Passing another folder lets a test aim the search at a place
    // without it.
    void start(std::optional<std::string> directory = std::nullopt) {
        auto process =
            std::make_unique<ProcessAdapterRunner>("", std::vector<std::pair<std::string, std::string>>{
                                                           {"DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString()}});
        // The raw pointer is taken before `process` is moved into the provider, and stays valid
        // only as long as `provider` lives.
        runner = process.get();
        SystemNowPlayingProvider::Options options;
        options.search.executableDirectory = directory.value_or(fs::path(KELO_ADAPTER_BINARY).parent_path().string());
        options.version = "0.1.0";
        provider = std::make_unique<SystemNowPlayingProvider>(defaults, std::move(process), scheduler,
                                                              QtMainExecutor::shared(), log, options);
        provider->start();
    }
    // The runner's threads post their results to Qt's main thread, so state changes arrive only
    // while events are pumped. This pumps until `done` holds or `ms` pass, and returns false on
    // timeout so an ASSERT_TRUE around it fails.
    bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        return kelo::testing::processEventsUntil(done, ms);
    }
    bool receiving() const { return provider->status().kind == Kind::receiving; }

    kelo::testing::PrivateBus bus;
    MemoryDefaults defaults;
    // Manual, so a retry wait runs out only when a test calls `advance`: a killed stream stays
    // down until then.
    ManualScheduler scheduler;
    DiagnosticsLog log{400, 100};
    ProcessAdapterRunner* runner = nullptr;
    std::unique_ptr<SystemNowPlayingProvider> provider;
};

// Each pass kills the live stream with SIGKILL and waits for a hard failure. For the first four
// kills it expects the retry label with that pass's wait, advances exactly that long and waits for
// a new process. For example, the second kill (index 1) expects "em 5 s" and advances 5.
TEST_F(SystemNowPlayingProviderOverAdapterTest, KilledFiveTimesItRetriesThenGivesUp) {
    start();
    ASSERT_TRUE(waitFor([&] { return receiving(); })) << provider->status().label();
    // The expected retry schedule, indexed by the kill number; the fifth kill has no entry because
    // it gives up.
    const int waits[] = {2, 5, 15, 30};
    for (int kill = 0; kill < 5; ++kill) {
        const auto pid = runner->streamProcessID();
        ASSERT_TRUE(pid);
        ::kill(*pid, SIGKILL);
        ASSERT_TRUE(waitFor([&] { return provider->status().isHardFailure(); })) << provider->status().label();
        // The fifth death must leave no retry label and no relaunch, so the loop ends before
        // checking them.
        if (kill == 4) break;
        EXPECT_EQ(provider->status().label(),
                  "caiu (saída 9); tentando de novo em " + std::to_string(waits[kill]) + " s");
        scheduler.advance(waits[kill]);
        ASSERT_TRUE(waitFor([&] { return receiving(); })) << provider->status().label();
        // A different pid shows that a new process was launched rather than the old one coming
        // back.
        EXPECT_NE(runner->streamProcessID(), pid);
    }
    EXPECT_EQ(provider->status().label(), R"(parou (saída 9); use "Testar Now Playing" ou religue)");
    // Five deaths give four restarts: each of the first four led to one relaunch.
    EXPECT_EQ(provider->restartCount(), 4);
}

TEST_F(SystemNowPlayingProviderOverAdapterTest, WithoutTheAdapterTheStatusSaysWhy) {
    // The process id keeps concurrent test runs from sharing the folder. The folder is real and
    // empty, so the search finds no adapter program.
    const fs::path empty = fs::temp_directory_path() / ("kelo-no-adapter-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    start(empty.string());
    // The missing adapter is known straight after `start`, with no events pumped.
    EXPECT_EQ(provider->status().label(), "adaptador não encontrado (programa kelo-nowplaying-adapter ausente)");
    fs::remove_all(empty);
}

TEST_F(SystemNowPlayingProviderOverAdapterTest, ReadsSendsAndTestsThroughTheAdapter) {
    // The fake player sits on the same private bus and is given a playing track before `start`, so
    // the adapter's first read already sees it.
    kelo::testing::FakeMPRISPlayer spotify(bus);
    spotify.setTrack({"4uLU", "Águas de Março", {"Elis Regina"}, "Elis & Tom", 215'000'000, {}});
    spotify.setPlaybackStatus("Playing");
    start();
    ASSERT_TRUE(waitFor([&] { return provider->current() && provider->current()->isPlaying; }));
    EXPECT_EQ(provider->current()->title, "Águas de Março");
    EXPECT_EQ(provider->current()->appBundleID(), "com.spotify.client");

    // Play/pause goes through the real adapter to the fake player, whose own PlaybackStatus must
    // turn "Paused". Advancing 2 s then runs the effect check, which finds the change and counts
    // nothing.
    provider->sendPlayPause();
    ASSERT_TRUE(waitFor([&] { return provider->current() && !provider->current()->isPlaying; }));
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Paused");
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 0);

    // The self-test runs asynchronously; the verdict is read only once `isTesting` clears, and
    // `false` there matches the paused state.
    provider->runTest();
    ASSERT_TRUE(waitFor([&] { return !provider->isTesting(); }));
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::reading("com.spotify.client", false));

    // With the player gone the stream reports no media: `current` empties, but the provider is
    // still receiving data, so the status stays `receiving`.
    spotify.quit();
    ASSERT_TRUE(waitFor([&] { return !provider->current(); }));
    EXPECT_TRUE(receiving());
}

}  // namespace
}  // namespace kelo
