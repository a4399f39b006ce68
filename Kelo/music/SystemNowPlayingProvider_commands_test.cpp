// The now-playing provider's switch, its commands and their checks, the
// self-test and the reports.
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

// Turning the switch on before `start` logs it but launches nothing; `start` then launches one
// stream. Turning it off stores false, clears the state to "-", stops the runner and logs once.
TEST_F(SystemNowPlayingProviderTest, SwitchingOnAndOff) {
    make();
    provider->setEnabled(true);
    EXPECT_EQ(provider->status().kind, Kind::off);
    EXPECT_TRUE(runner->streams.empty());
    EXPECT_EQ(logged("Now Playing do sistema ligado"), 1u);
    provider->start();
    EXPECT_EQ(runner->streams.size(), 1u);
    line(payloadLine("a.b", "Um", true));

    provider->setEnabled(false);
    EXPECT_FALSE(provider->isEnabled());
    EXPECT_EQ(SystemNowPlayingPreference::load(defaults), false);
    EXPECT_EQ(provider->status().kind, Kind::off);
    EXPECT_EQ(title(), "-");
    EXPECT_FALSE(runner->running);
    EXPECT_EQ(logged("Now Playing do sistema desligado"), 1u);

    // Off by the stored switch: starting launches nothing.
    make();
    // The fresh provider reads the stored switch, which the first half left off.
    EXPECT_FALSE(provider->isEnabled());
    provider->start();
    EXPECT_TRUE(runner->streams.empty());
    // Turning on after `start` was already asked launches the stream at once and stores true.
    provider->setEnabled(true);
    EXPECT_EQ(runner->streams.size(), 1u);
    EXPECT_TRUE(SystemNowPlayingPreference::load(defaults));
}

TEST_F(SystemNowPlayingProviderTest, WithoutTheAdapterTheStatusSaysWhy) {
    // `started(false)` sets up with no adapter program, so the status is filesMissing and nothing
    // is launched, neither a stream nor a read.
    started(false);
    EXPECT_EQ(provider->status().kind, Kind::filesMissing);
    EXPECT_EQ(provider->status().label(), "adaptador não encontrado (programa kelo-nowplaying-adapter ausente)");
    EXPECT_EQ(provider->adapterDirectory(), "~/empty");
    EXPECT_TRUE(runner->streams.empty());
    EXPECT_TRUE(runner->runs.empty());
    EXPECT_EQ(logged("ERRO adaptador não encontrado: programa kelo-nowplaying-adapter ausente"), 1u);
    // The notice for this status is the health module's fixed missing-files message.
    EXPECT_EQ(provider->notice(false), std::string(SystemNowPlayingHealth::filesMissingMessage));
    // A panel opening must not try a read through the missing program either.
    provider->panelOpened();
    EXPECT_TRUE(runner->runs.empty());
}

TEST_F(SystemNowPlayingProviderTest, PlayPauseSendsByTheStateAndChecksItsEffect) {
    started();
    provider->sendPlayPause();
    // The one run is the launch's initial read; with no state known, play/pause has no argument to
    // send.
    EXPECT_EQ(runner->runs.size(), 1u);  // nothing known: nothing sent

    line(payloadLine("a.b", "Um", true));
    provider->sendPlayPause();
    // The argument follows the known state: a playing state gave "1", and the paused state below
    // gives "0". Each send has a 5 s timeout.
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "1"}));
    EXPECT_EQ(runner->runs.back().timeout, 5);
    answer(ran(""));
    // The stream shows the pause in time: no failure.
    line(payloadLine("a.b", "Um", false));
    // The effect check fires 2 s after the accepted send. The paused line arrived before it, so no
    // failure is counted.
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 0);

    provider->sendPlayPause();
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "0"}));
    answer(ran(""));
    // Reset so that the count below holds only the failed check's own change notification.
    onChanges = 0;
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 1);
    EXPECT_EQ(onChanges, 1);
    EXPECT_EQ(logged("ERRO send 0 aceito, mas o estado não mudou em 2 s"), 1u);

    // The state is gone by the check: nothing is counted.
    provider->sendPlayPause();
    answer(ran(""));
    line(R"({"payload":{},"diff":false})");
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 1);

    // Paused, the player gave way to another one still playing: the pause
    // worked, and the other player's unchanged flag is no failure of it.
    line(payloadLine("a.b", "Um", true));
    provider->sendPlayPause();
    answer(ran(""));
    // Another application now plays, which replaces the known state before the check. The pause
    // counts as done and no new log entry is made.
    line(payloadLine("c.d", "Dois", true));
    scheduler.advance(2);
    // The count drops from 1 to 0 because a state of another application resets it; the single log
    // entry is still the earlier one.
    EXPECT_EQ(provider->sendFailures(), 0);
    EXPECT_EQ(logged("aceito, mas o estado não mudou"), 1u);
}

TEST_F(SystemNowPlayingProviderTest, FailedCommandsCount) {
    started();
    // With nothing known, no track command is sent: the only run is still the initial read.
    provider->sendTrackCommand(4);
    EXPECT_EQ(runner->runs.size(), 1u);
    line(payloadLine("a.b", "Um", true));

    provider->sendTrackCommand(5);
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "5"}));
    // A nonzero exit counts a failure at once, and the log line carries both the exit code and the
    // adapter's stderr.
    SystemNowPlayingRun failed = ran("", 1);
    failed.standardError = "nenhum player MPRIS para receber o comando";
    answer(failed);
    EXPECT_EQ(provider->sendFailures(), 1);
    EXPECT_EQ(logged("ERRO send 5 falhou (saída 1): nenhum player MPRIS para receber o comando"), 1u);

    provider->sendTrackCommand(4);
    SystemNowPlayingRun late = ran("");
    late.timedOut = true;
    // A timed-out run and a run that never launched (exit -1 with a launch error) each count a
    // failure, bringing the total to 3.
    answer(late);
    provider->sendTrackCommand(4);
    SystemNowPlayingRun unstarted = ran("", -1);
    unstarted.launchError = "No such file or directory";
    answer(unstarted);
    EXPECT_EQ(provider->sendFailures(), 3);
    // A successful next is not checked.
    provider->sendTrackCommand(4);
    // A track command has no effect check: advancing past 2 s adds nothing.
    answer(ran(""));
    scheduler.advance(5);
    EXPECT_EQ(provider->sendFailures(), 3);
    // Three failures still raise no notice.
    EXPECT_EQ(provider->notice(false), std::nullopt);

    // No adapter: a command counts a failure at once.
    fs::remove(folder_ / "bin" / "kelo-nowplaying-adapter");
    onChanges = 0;
    // With the program removed, the send fails before any run is made. That counts one failure and
    // fires exactly one change notification.
    provider->sendPlayPause();
    EXPECT_EQ(provider->sendFailures(), 4);
    EXPECT_EQ(onChanges, 1);
}

TEST_F(SystemNowPlayingProviderTest, TheSelfTestRecordsItsVerdictAndRevivesAStreamThatGaveUp) {
    started();
    // Five one-second exits with 30 s waits run through the whole retry schedule and end in
    // gaveUp.
    for (int i = 0; i < 5; ++i) {
        exited(1, 1);
        scheduler.advance(30);
    }
    ASSERT_EQ(provider->status().kind, Kind::gaveUp);
    const std::size_t streams = runner->streams.size();
    provider->runTest();
    EXPECT_TRUE(provider->isTesting());
    // A second `runTest` while one is running starts nothing: only one test read is pending.
    provider->runTest();
    const auto tests = runner->pending("get");
    ASSERT_EQ(tests.size(), 2u);  // the stream's first read is still out, and one test
    // The last pending get is the test's, so only the test is answered. The stream's initial read
    // stays open.
    answer(ran(getReply("org.videolan.vlc", "Um", true)), static_cast<int>(tests.back()));
    EXPECT_FALSE(provider->isTesting());
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::reading("org.videolan.vlc", true));
    // The summary rounds the run time to one decimal (0.2 s), while the log line keeps 0.25 s.
    EXPECT_EQ(provider->testSummary(), "leu o sistema: VLC, tocando (saída 0, 0.2 s)");
    EXPECT_EQ(logged("teste: leu o sistema: VLC, tocando (saída 0, 0.25 s)"), 1u);
    // A test run on a stream that gave up relaunches it, so the status returns to starting.
    EXPECT_EQ(runner->streams.size(), streams + 1);
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_EQ(title(), "-");  // the test changes no state

    // Switched off, it still runs; without the adapter it says so and forgets the last result.
    provider->setEnabled(false);
    // With the switch off the test still runs. A failing exit gives an adapterFailed verdict
    // carrying that code, and the status stays off.
    provider->runTest();
    answer(ran("", 3));
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::adapterFailed(3));
    EXPECT_EQ(provider->status().kind, Kind::off);
    fs::remove(folder_ / "bin" / "kelo-nowplaying-adapter");
    // Without the program the test only sets filesMissing and clears the last run, verdict and
    // summary.
    provider->runTest();
    EXPECT_EQ(provider->status().kind, Kind::filesMissing);
    EXPECT_EQ(provider->lastRun(), std::nullopt);
    EXPECT_EQ(provider->lastVerdict(), std::nullopt);
    EXPECT_EQ(provider->testSummary(), std::nullopt);
}

TEST_F(SystemNowPlayingProviderTest, SummaryAndReport) {
    make();
    // Enabled but not started, the summary shows the switch as on and the stream as off.
    EXPECT_EQ(provider->summary(), "Now Playing do sistema: ligado (desligado); app eleito: nenhum");
    runner->standardError = "adaptador começou";
    auto lines = provider->reportLines("Debian 12; kernel 6.1", false);
    // Before a start the report has 12 lines, and the stream command is reported as not started
    // yet. After a stream and a test it has 16.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "Linux: Debian 12; kernel 6.1");
    EXPECT_EQ(lines[4], "Comando do stream: (ainda não iniciado)");
    // The stream's stderr line is taken from the runner.
    EXPECT_EQ(lines[9], "stderr do stream (truncado): adaptador começou");

    provider->start();
    line(payloadLine("org.videolan.vlc", "Um", false));
    EXPECT_EQ(provider->summary(),
              "Now Playing do sistema: ligado (ativo (recebendo dados)); app eleito: VLC, pausado");
    exited(1, 1);
    provider->runTest();
    // A "null" answer to the test read becomes the health-check line saying that the system
    // reported no media.
    answer(ran("null"), static_cast<int>(runner->pending("get").back()));
    lines = provider->reportLines("Debian 12; kernel 6.1", true);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[2], "Adaptador: 0.1.0 (42) em ~/bin (ao lado do executável)");
    EXPECT_EQ(lines[4], "Comando do stream: ~/bin/kelo-nowplaying-adapter stream --micros --debounce=150");
    EXPECT_EQ(lines[9], "stderr do stream (truncado): erro 1");
    EXPECT_EQ(lines[14], "Health-check (get real): o adaptador respondeu, mas o sistema não informou nenhuma mídia "
                         "(saída vazia)");
}

}  // namespace
}  // namespace kelo
