#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/nowplaying/AdapterPayload.hpp"
#include "core/nowplaying/SystemNowPlayingHealth.hpp"
#include "core/nowplaying/SystemNowPlayingPreference.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"

#include "Kelo/music/testing/FakeAdapterRunner.hpp"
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

namespace fs = std::filesystem;
using testing::FakeAdapterRunner;
using Kind = SystemNowPlayingStatus::Kind;

Date at(double seconds) {
    return AdapterPayload::dateFromEpochMicros(seconds * 1e6).value();
}

std::string payloadLine(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title + R"(","playing":)" +
           (playing ? "true" : "false") + R"(},"diff":false})";
}

std::string getReply(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"bundleIdentifier":")" + bundleID + R"(","title":")" + title + R"(","playing":)" +
           (playing ? "true" : "false") + "}\n";
}

SystemNowPlayingRun ran(std::string standardOutput, std::int32_t exitCode = 0) {
    SystemNowPlayingRun run;
    run.command = "kelo-nowplaying-adapter get --micros --no-artwork";
    run.exitCode = exitCode;
    run.standardOutput = std::move(standardOutput);
    run.seconds = 0.25;
    return run;
}

class SystemNowPlayingProviderTest : public ::testing::Test {
protected:
    SystemNowPlayingProviderTest()
        : folder_(fs::temp_directory_path() / ("kelo-provider-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "bin");
        fs::create_directories(folder_ / "empty");
        const fs::path program = folder_ / "bin" / "kelo-nowplaying-adapter";
        std::ofstream(program) << "#!/bin/sh\n";
        fs::permissions(program, fs::perms::owner_all);
    }
    ~SystemNowPlayingProviderTest() override {
        provider.reset();
        fs::remove_all(folder_);
    }

    void make(bool adapterPresent = true) {
        auto fake = std::make_unique<FakeAdapterRunner>();
        runner = fake.get();
        SystemNowPlayingProvider::Options options;
        options.search.executableDirectory = (folder_ / (adapterPresent ? "bin" : "empty")).string();
        options.search.home = folder_.string();
        options.version = "0.1.0 (42)";
        provider = std::make_unique<SystemNowPlayingProvider>(defaults, std::move(fake), scheduler, main, log, options,
                                                              [this] { return now; });
        provider->setOnChange([this] { ++onChanges; });
    }
    void started(bool adapterPresent = true) {
        make(adapterPresent);
        provider->start();
    }

    // The runner's threads post; the main thread runs what was posted.
    void line(const std::string& text, int stream = -1) {
        runner->line(text, stream);
        main.runPending();
    }
    void exited(std::int32_t code, double ranFor, int stream = -1) {
        runner->exit(code, "erro " + std::to_string(code), ranFor, stream);
        main.runPending();
    }
    void answer(SystemNowPlayingRun run, int index = -1) {
        runner->answer(std::move(run), index);
        main.runPending();
    }
    // Answers the oldest get still waiting.
    void answerGet(const std::string& output) {
        const auto pending = runner->pending("get");
        ASSERT_FALSE(pending.empty());
        answer(ran(output), static_cast<int>(pending.front()));
    }
    std::size_t pendingGets() const { return runner->pending("get").size(); }

    std::string title() const { return provider->current() ? provider->current()->title : "-"; }
    std::size_t logged(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& entry : log.lines()) count += entry.find(text) != std::string::npos ? 1 : 0;
        return count;
    }

    fs::path folder_;
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Date now = at(1'800'000'000);
    DiagnosticsLog log{400, 100, [this] { return now; }};
    FakeAdapterRunner* runner = nullptr;
    std::unique_ptr<SystemNowPlayingProvider> provider;
    int onChanges = 0;
};

TEST_F(SystemNowPlayingProviderTest, ALaunchStartsTheStreamAndAReadThenTurnsSilent) {
    make();
    EXPECT_EQ(provider->status(), SystemNowPlayingStatus::off());
    EXPECT_TRUE(provider->isEnabled());
    EXPECT_TRUE(runner->streams.empty());
    provider->start();
    ASSERT_EQ(runner->streams.size(), 1u);
    EXPECT_EQ(runner->streams[0].files.script, (folder_ / "bin" / "kelo-nowplaying-adapter").string());
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_EQ(provider->streamCommand(), "~/bin/kelo-nowplaying-adapter stream --micros --debounce=150");
    EXPECT_EQ(provider->adapterDirectory(), "~/bin");
    EXPECT_EQ(provider->adapterPlace(), "ao lado do executável");
    ASSERT_EQ(runner->runs.size(), 1u);
    EXPECT_EQ(runner->runs[0].tail, (std::vector<std::string>{"get", "--micros", "--no-artwork"}));
    EXPECT_EQ(runner->runs[0].timeout, 8);
    provider->start();
    EXPECT_EQ(runner->streams.size(), 1u);

    scheduler.advance(5.9);
    EXPECT_EQ(provider->status().kind, Kind::starting);
    scheduler.advance(0.1);
    EXPECT_EQ(provider->status().kind, Kind::silent);
    EXPECT_EQ(provider->status().label(), "ativo, sem dados ainda");
}

TEST_F(SystemNowPlayingProviderTest, AnInvalidLineLeavesTheStatusAndALineBeforeSilenceKeepsItAway) {
    started();
    line("isto não é JSON");
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_EQ(provider->feed().invalidLineCount(), 1);
    EXPECT_EQ(logged("ERRO linha inválida do adaptador: linha não é JSON"), 1u);
    EXPECT_TRUE(provider->lastEventAt());
    line(R"({"payload":{},"diff":false})");
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    scheduler.advance(10);
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    EXPECT_EQ(provider->feed().lineCount(), 2);
}

TEST_F(SystemNowPlayingProviderTest, StreamLinesSetAndClearTheStateAndResetFailuresPerApplication) {
    const struct {
        const char* name;
        int failuresBefore;
        std::vector<std::string> lines;
        std::string title;
        int onChanges;
        int failuresAfter;
    } cases[] = {
        {"a first state resets the failures", 2, {payloadLine("a.b", "Um", true)}, "Um", 1, 0},
        {"two identical states change once",
         0,
         {payloadLine("a.b", "Um", true), payloadLine("a.b", "Um", true)},
         "Um",
         1,
         0},
        {"a clear while nothing is known changes nothing", 0, {R"({"payload":{},"diff":false})"}, "-", 0, 0},
        {"a clear after a state clears it",
         0,
         {payloadLine("a.b", "Um", true), R"({"payload":{},"diff":false})"},
         "-",
         2,
         0},
    };
    for (const auto& c : cases) {
        onChanges = 0;
        started();
        for (int i = 0; i < c.failuresBefore; ++i) {
            // Failures of the last application, counted before the case's lines.
            line(payloadLine("x.y", "Antes", true));
            provider->sendTrackCommand(4);
            answer(ran("", 1));
            line(R"({"payload":{},"diff":false})");
        }
        onChanges = 0;
        for (const auto& text : c.lines) line(text);
        EXPECT_EQ(title(), c.title) << c.name;
        EXPECT_EQ(onChanges, c.onChanges) << c.name;
        EXPECT_EQ(provider->sendFailures(), c.failuresAfter) << c.name;
        EXPECT_EQ(provider->status().kind, Kind::receiving) << c.name;
    }

    // A new state of the same application keeps the count; another application's resets it.
    started();
    line(payloadLine("a.b", "Um", true));
    provider->sendTrackCommand(4);
    answer(ran("", 1));
    EXPECT_EQ(provider->sendFailures(), 1);
    line(payloadLine("a.b", "Dois", true));
    EXPECT_EQ(provider->sendFailures(), 1);
    line(payloadLine("c.d", "Três", true));
    EXPECT_EQ(provider->sendFailures(), 0);
}

TEST_F(SystemNowPlayingProviderTest, QuickExitsRestartAfterTwoFiveFifteenThirtyThenGiveUp) {
    started();
    line(payloadLine("a.b", "Um", true));
    const struct {
        std::int32_t code;
        double ranFor;
        std::string label;
        double wait;
    } steps[] = {
        {1, 3, "caiu (saída 1); tentando de novo em 2 s", 2},
        {9, 0.5, "caiu (saída 9); tentando de novo em 5 s", 5},
        {-1, 0, "caiu (saída -1); tentando de novo em 15 s", 15},
        {2, 59.9, "caiu (saída 2); tentando de novo em 30 s", 30},
        {3, 10, R"(parou (saída 3); use "Testar Now Playing" ou religue)", 0},
    };
    int restarts = 0;
    for (const auto& step : steps) {
        const std::size_t streams = runner->streams.size();
        exited(step.code, step.ranFor);
        EXPECT_EQ(provider->status().label(), step.label);
        EXPECT_EQ(title(), "-");
        if (step.wait == 0) break;
        EXPECT_EQ(provider->restartCount(), ++restarts);
        scheduler.advance(step.wait - 0.01);
        EXPECT_EQ(runner->streams.size(), streams);
        scheduler.advance(0.01);
        EXPECT_EQ(runner->streams.size(), streams + 1);
        EXPECT_EQ(provider->status().kind, Kind::starting);
    }
    EXPECT_EQ(provider->restartCount(), 4);
    scheduler.advance(120);
    EXPECT_EQ(provider->status().kind, Kind::gaveUp);
    EXPECT_EQ(logged("ERRO stream terminou (saída 3) depois de 10 s; stderr: erro 3"), 1u);
    EXPECT_EQ(provider->lastStreamStderr(), "erro 3");

    // Stop and start keep the count: the next quick end gives up at once.
    provider->stop();
    provider->start();
    exited(1, 1);
    EXPECT_EQ(provider->status().kind, Kind::gaveUp);
    // Retry forgets it; a run of a minute counts as healthy.
    provider->retry();
    exited(1, 1);
    EXPECT_EQ(provider->status().label(), "caiu (saída 1); tentando de novo em 2 s");
    scheduler.advance(2);
    exited(1, 1);
    scheduler.advance(5);
    exited(1, 60);
    EXPECT_EQ(provider->status().label(), "caiu (saída 1); tentando de novo em 2 s");
}

TEST_F(SystemNowPlayingProviderTest, ARestartWaitsOnlyWhileTheRunIsCurrentAndWanted) {
    started();
    exited(1, 1);
    provider->stop();
    scheduler.advance(3);
    EXPECT_EQ(runner->streams.size(), 1u);
    EXPECT_EQ(provider->status().kind, Kind::off);

    provider->start();
    exited(1, 1);
    provider->setEnabled(false);
    scheduler.advance(10);
    EXPECT_EQ(runner->streams.size(), 2u);
}

TEST_F(SystemNowPlayingProviderTest, LinesAndExitsOfAnEarlierRunAreDropped) {
    started();
    line(payloadLine("a.b", "Um", true));
    for (const auto& change :
         std::vector<std::function<void()>>{[&] { provider->retry(); }, [&] { provider->setEnabled(true); }}) {
        const int old = static_cast<int>(runner->streams.size()) - 1;
        change();
        ASSERT_EQ(runner->streams.size(), static_cast<std::size_t>(old) + 2);
        const auto linesBefore = provider->feed().lineCount();
        const auto logBefore = log.lines().size();
        line(payloadLine("x.y", "Velho", true), old);
        exited(1, 1, old);
        EXPECT_NE(title(), "Velho");
        EXPECT_EQ(provider->feed().lineCount(), linesBefore);
        EXPECT_EQ(provider->status().kind, Kind::starting);
        EXPECT_EQ(log.lines().size(), logBefore);
        EXPECT_EQ(provider->restartCount(), 0);
    }
    const int old = static_cast<int>(runner->streams.size()) - 1;
    provider->stop();
    line(payloadLine("x.y", "Velho", true), old);
    exited(1, 1, old);
    EXPECT_EQ(provider->status().kind, Kind::off);
    scheduler.advance(60);
    EXPECT_EQ(runner->streams.size(), static_cast<std::size_t>(old) + 1);
}

TEST_F(SystemNowPlayingProviderTest, InitialReadsRetryTwiceThenLogOnce) {
    started();
    answerGet("null\n");
    EXPECT_EQ(pendingGets(), 0u);
    scheduler.advance(0.99);
    EXPECT_EQ(pendingGets(), 0u);
    scheduler.advance(0.01);
    ASSERT_EQ(pendingGets(), 1u);
    answerGet("");  // a failed read gives no state either
    scheduler.advance(2);
    ASSERT_EQ(pendingGets(), 1u);
    answerGet("{}");
    scheduler.advance(30);
    EXPECT_EQ(pendingGets(), 0u);
    EXPECT_EQ(runner->runs.size(), 3u);
    EXPECT_EQ(logged("estado inicial via get: vazio após 3 tentativas (nada tocando ou adaptador sem dados)"), 1u);
    EXPECT_EQ(provider->status().kind, Kind::silent);
}

TEST_F(SystemNowPlayingProviderTest, AReadAppliesUnlessTheStreamSpokeSinceItWasAsked) {
    started();
    answerGet(getReply("a.b", "Lido", false));
    EXPECT_EQ(title(), "Lido");
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    EXPECT_EQ(onChanges, 1);
    EXPECT_EQ(logged("estado inicial via get (start): app a.b, tocando=não"), 1u);

    // The stream clears it; a panel read is asked, then the stream speaks: the read is stale.
    line(R"({"payload":{},"diff":false})");
    scheduler.advance(1);
    provider->panelOpened();
    ASSERT_EQ(pendingGets(), 1u);
    line(R"({"payload":{},"diff":false})");
    answerGet(getReply("a.b", "Atrasado", true));
    EXPECT_EQ(title(), "-");

    // A stream state in the chain's wait stops it.
    started();
    answerGet("null");
    line(payloadLine("c.d", "Stream", true));
    scheduler.advance(5);
    EXPECT_EQ(pendingGets(), 0u);
    EXPECT_EQ(title(), "Stream");
}

TEST_F(SystemNowPlayingProviderTest, ALaunchWhileAReadRunsMakesNoReadAndTheOldAnswerIsDropped) {
    started();
    ASSERT_EQ(pendingGets(), 1u);
    provider->retry();
    EXPECT_EQ(runner->runs.size(), 1u);
    answerGet(getReply("a.b", "Velho", true));
    EXPECT_EQ(title(), "-");
    // The next read can go again.
    scheduler.advance(5);
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 1u);
}

TEST_F(SystemNowPlayingProviderTest, PanelReadsOnlyWhenNothingIsKnownAtMostEveryFiveSeconds) {
    started();
    answerGet("null");
    scheduler.advance(1);
    answerGet("null");
    scheduler.advance(2);
    answerGet("null");
    EXPECT_EQ(pendingGets(), 0u);

    provider->panelOpened();
    ASSERT_EQ(pendingGets(), 1u);
    EXPECT_EQ(runner->runs.back().tail[0], "get");
    answerGet("null");
    scheduler.advance(4.9);
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 0u);
    scheduler.advance(0.1);
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 1u);
    answerGet("null");
    // Not retried, and never while a state is known.
    scheduler.advance(10);
    EXPECT_EQ(pendingGets(), 0u);
    line(payloadLine("a.b", "Um", true));
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 0u);

    provider->stop();
    scheduler.advance(10);
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 0u);
}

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
    EXPECT_FALSE(provider->isEnabled());
    provider->start();
    EXPECT_TRUE(runner->streams.empty());
    provider->setEnabled(true);
    EXPECT_EQ(runner->streams.size(), 1u);
    EXPECT_TRUE(SystemNowPlayingPreference::load(defaults));
}

TEST_F(SystemNowPlayingProviderTest, WithoutTheAdapterTheStatusSaysWhy) {
    started(false);
    EXPECT_EQ(provider->status().kind, Kind::filesMissing);
    EXPECT_EQ(provider->status().label(), "adaptador não encontrado (programa kelo-nowplaying-adapter ausente)");
    EXPECT_EQ(provider->adapterDirectory(), "~/empty");
    EXPECT_TRUE(runner->streams.empty());
    EXPECT_TRUE(runner->runs.empty());
    EXPECT_EQ(logged("ERRO adaptador não encontrado: programa kelo-nowplaying-adapter ausente"), 1u);
    EXPECT_EQ(provider->notice(false), std::string(SystemNowPlayingHealth::filesMissingMessage));
    provider->panelOpened();
    EXPECT_TRUE(runner->runs.empty());
}

TEST_F(SystemNowPlayingProviderTest, PlayPauseSendsByTheStateAndChecksItsEffect) {
    started();
    provider->sendPlayPause();
    EXPECT_EQ(runner->runs.size(), 1u);  // nothing known: nothing sent

    line(payloadLine("a.b", "Um", true));
    provider->sendPlayPause();
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "1"}));
    EXPECT_EQ(runner->runs.back().timeout, 5);
    answer(ran(""));
    // The stream shows the pause in time: no failure.
    line(payloadLine("a.b", "Um", false));
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 0);

    provider->sendPlayPause();
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "0"}));
    answer(ran(""));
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
    line(payloadLine("c.d", "Dois", true));
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 0);
    EXPECT_EQ(logged("aceito, mas o estado não mudou"), 1u);
}

TEST_F(SystemNowPlayingProviderTest, FailedCommandsCount) {
    started();
    provider->sendTrackCommand(4);
    EXPECT_EQ(runner->runs.size(), 1u);
    line(payloadLine("a.b", "Um", true));

    provider->sendTrackCommand(5);
    ASSERT_EQ(runner->runs.back().tail, (std::vector<std::string>{"send", "5"}));
    SystemNowPlayingRun failed = ran("", 1);
    failed.standardError = "nenhum player MPRIS para receber o comando";
    answer(failed);
    EXPECT_EQ(provider->sendFailures(), 1);
    EXPECT_EQ(logged("ERRO send 5 falhou (saída 1): nenhum player MPRIS para receber o comando"), 1u);

    provider->sendTrackCommand(4);
    SystemNowPlayingRun late = ran("");
    late.timedOut = true;
    answer(late);
    provider->sendTrackCommand(4);
    SystemNowPlayingRun unstarted = ran("", -1);
    unstarted.launchError = "No such file or directory";
    answer(unstarted);
    EXPECT_EQ(provider->sendFailures(), 3);
    // A successful next is not checked.
    provider->sendTrackCommand(4);
    answer(ran(""));
    scheduler.advance(5);
    EXPECT_EQ(provider->sendFailures(), 3);
    EXPECT_EQ(provider->notice(false), std::nullopt);

    // No adapter: a command counts a failure at once.
    fs::remove(folder_ / "bin" / "kelo-nowplaying-adapter");
    onChanges = 0;
    provider->sendPlayPause();
    EXPECT_EQ(provider->sendFailures(), 4);
    EXPECT_EQ(onChanges, 1);
}

TEST_F(SystemNowPlayingProviderTest, TheSelfTestRecordsItsVerdictAndRevivesAStreamThatGaveUp) {
    started();
    for (int i = 0; i < 5; ++i) {
        exited(1, 1);
        scheduler.advance(30);
    }
    ASSERT_EQ(provider->status().kind, Kind::gaveUp);
    const std::size_t streams = runner->streams.size();
    provider->runTest();
    EXPECT_TRUE(provider->isTesting());
    provider->runTest();
    const auto tests = runner->pending("get");
    ASSERT_EQ(tests.size(), 2u);  // the stream's first read is still out, and one test
    answer(ran(getReply("org.videolan.vlc", "Um", true)), static_cast<int>(tests.back()));
    EXPECT_FALSE(provider->isTesting());
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::reading("org.videolan.vlc", true));
    EXPECT_EQ(provider->testSummary(), "leu o sistema: VLC, tocando (saída 0, 0.2 s)");
    EXPECT_EQ(logged("teste: leu o sistema: VLC, tocando (saída 0, 0.25 s)"), 1u);
    EXPECT_EQ(runner->streams.size(), streams + 1);
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_EQ(title(), "-");  // the test changes no state

    // Switched off, it still runs; without the adapter it says so and forgets the last result.
    provider->setEnabled(false);
    provider->runTest();
    answer(ran("", 3));
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::adapterFailed(3));
    EXPECT_EQ(provider->status().kind, Kind::off);
    fs::remove(folder_ / "bin" / "kelo-nowplaying-adapter");
    provider->runTest();
    EXPECT_EQ(provider->status().kind, Kind::filesMissing);
    EXPECT_EQ(provider->lastRun(), std::nullopt);
    EXPECT_EQ(provider->lastVerdict(), std::nullopt);
    EXPECT_EQ(provider->testSummary(), std::nullopt);
}

TEST_F(SystemNowPlayingProviderTest, SummaryAndReport) {
    make();
    EXPECT_EQ(provider->summary(), "Now Playing do sistema: ligado (desligado); app eleito: nenhum");
    runner->standardError = "adaptador começou";
    auto lines = provider->reportLines("Debian 12; kernel 6.1", false);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "Linux: Debian 12; kernel 6.1");
    EXPECT_EQ(lines[4], "Comando do stream: (ainda não iniciado)");
    EXPECT_EQ(lines[9], "stderr do stream (truncado): adaptador começou");

    provider->start();
    line(payloadLine("org.videolan.vlc", "Um", false));
    EXPECT_EQ(provider->summary(),
              "Now Playing do sistema: ligado (ativo (recebendo dados)); app eleito: VLC, pausado");
    exited(1, 1);
    provider->runTest();
    answer(ran("null"), static_cast<int>(runner->pending("get").back()));
    lines = provider->reportLines("Debian 12; kernel 6.1", true);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[2], "Adaptador: 0.1.0 (42) em ~/bin (ao lado do executável)");
    EXPECT_EQ(lines[4], "Comando do stream: ~/bin/kelo-nowplaying-adapter stream --micros --debounce=150");
    EXPECT_EQ(lines[9], "stderr do stream (truncado): erro 1");
    EXPECT_EQ(lines[14], "Health-check (get real): o adaptador respondeu, mas o sistema não informou nenhuma mídia "
                         "(saída vazia)");
}

// The provider over the real adapter on a private bus: the runner's threads
// post to Qt's main thread, the timers wait for the test to move them.
class SystemNowPlayingProviderOverAdapterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
    }
    void TearDown() override { provider.reset(); }

    void start(std::optional<std::string> directory = std::nullopt) {
        auto process =
            std::make_unique<ProcessAdapterRunner>("", std::vector<std::pair<std::string, std::string>>{
                                                           {"DBUS_SESSION_BUS_ADDRESS", bus.address().toStdString()}});
        runner = process.get();
        SystemNowPlayingProvider::Options options;
        options.search.executableDirectory = directory.value_or(fs::path(KELO_ADAPTER_BINARY).parent_path().string());
        options.version = "0.1.0";
        provider = std::make_unique<SystemNowPlayingProvider>(defaults, std::move(process), scheduler,
                                                              QtMainExecutor::shared(), log, options);
        provider->start();
    }
    bool waitFor(const std::function<bool()>& done, int ms = 10000) {
        return kelo::testing::processEventsUntil(done, ms);
    }
    bool receiving() const { return provider->status().kind == Kind::receiving; }

    kelo::testing::PrivateBus bus;
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    DiagnosticsLog log{400, 100};
    ProcessAdapterRunner* runner = nullptr;
    std::unique_ptr<SystemNowPlayingProvider> provider;
};

TEST_F(SystemNowPlayingProviderOverAdapterTest, KilledFiveTimesItRetriesThenGivesUp) {
    start();
    ASSERT_TRUE(waitFor([&] { return receiving(); })) << provider->status().label();
    const int waits[] = {2, 5, 15, 30};
    for (int kill = 0; kill < 5; ++kill) {
        const auto pid = runner->streamProcessID();
        ASSERT_TRUE(pid);
        ::kill(*pid, SIGKILL);
        ASSERT_TRUE(waitFor([&] { return provider->status().isHardFailure(); })) << provider->status().label();
        if (kill == 4) break;
        EXPECT_EQ(provider->status().label(),
                  "caiu (saída 9); tentando de novo em " + std::to_string(waits[kill]) + " s");
        scheduler.advance(waits[kill]);
        ASSERT_TRUE(waitFor([&] { return receiving(); })) << provider->status().label();
        EXPECT_NE(runner->streamProcessID(), pid);
    }
    EXPECT_EQ(provider->status().label(), R"(parou (saída 9); use "Testar Now Playing" ou religue)");
    EXPECT_EQ(provider->restartCount(), 4);
}

TEST_F(SystemNowPlayingProviderOverAdapterTest, WithoutTheAdapterTheStatusSaysWhy) {
    const fs::path empty = fs::temp_directory_path() / ("kelo-no-adapter-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    start(empty.string());
    EXPECT_EQ(provider->status().label(), "adaptador não encontrado (programa kelo-nowplaying-adapter ausente)");
    fs::remove_all(empty);
}

TEST_F(SystemNowPlayingProviderOverAdapterTest, ReadsSendsAndTestsThroughTheAdapter) {
    kelo::testing::FakeMPRISPlayer spotify(bus);
    spotify.setTrack({"4uLU", "Águas de Março", {"Elis Regina"}, "Elis & Tom", 215'000'000, {}});
    spotify.setPlaybackStatus("Playing");
    start();
    ASSERT_TRUE(waitFor([&] { return provider->current() && provider->current()->isPlaying; }));
    EXPECT_EQ(provider->current()->title, "Águas de Março");
    EXPECT_EQ(provider->current()->appBundleID(), "com.spotify.client");

    provider->sendPlayPause();
    ASSERT_TRUE(waitFor([&] { return provider->current() && !provider->current()->isPlaying; }));
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Paused");
    scheduler.advance(2);
    EXPECT_EQ(provider->sendFailures(), 0);

    provider->runTest();
    ASSERT_TRUE(waitFor([&] { return !provider->isTesting(); }));
    EXPECT_EQ(provider->lastVerdict(), SystemNowPlayingVerdict::reading("com.spotify.client", false));

    spotify.quit();
    ASSERT_TRUE(waitFor([&] { return !provider->current(); }));
    EXPECT_TRUE(receiving());
}

}  // namespace
}  // namespace kelo
