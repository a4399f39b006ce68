/*
 * Tests the provider's stream life cycle against the fake runner and manual scheduler of the
 * shared fixture. The fixture's `line` and `exited` play a stream run's output and its end.
 * `answer` and `answerGet` complete one-shot runs, and `scheduler.advance` fires the timers.
 * Together they check the launch and its initial read, the status moves (starting, silent after 6
 * s, receiving on any parsed line), the restart waits of 2, 5, 15 and 30 s before giving up, and
 * how lines and exits of an earlier run are ignored. They also check when a read's answer still
 * applies and how often a panel may ask for one.
 */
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

TEST_F(SystemNowPlayingProviderTest, ALaunchStartsTheStreamAndAReadThenTurnsSilent) {
    make();
    EXPECT_EQ(provider->status(), SystemNowPlayingStatus::off());
    EXPECT_TRUE(provider->isEnabled());
    EXPECT_TRUE(runner->streams.empty());
    provider->start();
    // One `start` launches exactly one stream and one initial read, with an 8 s timeout and no
    // artwork. A second `start` adds nothing.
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

    // Silence is declared exactly 6 s after launch: at 5.9 s the stream is still starting, at 6.0
    // s it is silent.
    scheduler.advance(5.9);
    EXPECT_EQ(provider->status().kind, Kind::starting);
    scheduler.advance(0.1);
    EXPECT_EQ(provider->status().kind, Kind::silent);
    EXPECT_EQ(provider->status().label(), "ativo, sem dados ainda");
}

TEST_F(SystemNowPlayingProviderTest, AnInvalidLineLeavesTheStatusAndALineBeforeSilenceKeepsItAway) {
    started();
    // A line that isn't JSON is counted and logged but moves no status. It does set `lastEventAt`.
    line("isto não é JSON");
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_EQ(provider->feed().invalidLineCount(), 1);
    EXPECT_EQ(logged("ERRO linha inválida do adaptador: linha não é JSON"), 1u);
    EXPECT_TRUE(provider->lastEventAt());
    // An empty payload is still a parsed line, so it is enough for receiving.
    line(R"({"payload":{},"diff":false})");
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    // Because a line came before the 6 s mark, the silence timer does not demote the status.
    scheduler.advance(10);
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    // Both lines are counted, the invalid one included.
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
        // Each case starts anew. Its failures come from failing track commands sent while
        // application x.y played, each followed by a clear.
        started();
        for (int i = 0; i < c.failuresBefore; ++i) {
            // Failures of the last application, counted before the case's lines.
            line(payloadLine("x.y", "Antes", true));
            provider->sendTrackCommand(4);
            answer(ran("", 1));
            line(R"({"payload":{},"diff":false})");
        }
        // Reset after the setup lines, so only the case's own lines are counted.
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
        // The relaunch comes exactly at the wait: 0.01 s early there is no new stream, and at the
        // mark there is one.
        scheduler.advance(step.wait - 0.01);
        EXPECT_EQ(runner->streams.size(), streams);
        scheduler.advance(0.01);
        EXPECT_EQ(runner->streams.size(), streams + 1);
        EXPECT_EQ(provider->status().kind, Kind::starting);
    }
    EXPECT_EQ(provider->restartCount(), 4);
    // After giving up, no timer relaunches the stream, even 120 s later.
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
    // After the retry the schedule begins again: the second exit waits 5 s. A run of 60 s counts
    // as healthy and brings the wait back to 2 s.
    scheduler.advance(2);
    exited(1, 1);
    scheduler.advance(5);
    exited(1, 60);
    EXPECT_EQ(provider->status().label(), "caiu (saída 1); tentando de novo em 2 s");
}

TEST_F(SystemNowPlayingProviderTest, ARestartWaitsOnlyWhileTheRunIsCurrentAndWanted) {
    started();
    // A pending restart is dropped if, before it fires, the provider is stopped or switched off.
    // Either way no second launch happens.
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

// Both `retry` and turning the switch on again while it is on launch a new run. The old run's
// index is kept so that its later line and exit can be replayed.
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
        // Input tagged with the old run changes nothing: no title, no line count, no log entry and
        // no restart.
        line(payloadLine("x.y", "Velho", true), old);
        exited(1, 1, old);
        EXPECT_NE(title(), "Velho");
        EXPECT_EQ(provider->feed().lineCount(), linesBefore);
        EXPECT_EQ(provider->status().kind, Kind::starting);
        EXPECT_EQ(log.lines().size(), logBefore);
        EXPECT_EQ(provider->restartCount(), 0);
    }
    const int old = static_cast<int>(runner->streams.size()) - 1;
    // After `stop`, the old run's exit still schedules nothing: the status stays off, and no
    // launch happens in 60 s.
    provider->stop();
    line(payloadLine("x.y", "Velho", true), old);
    exited(1, 1, old);
    EXPECT_EQ(provider->status().kind, Kind::off);
    scheduler.advance(60);
    EXPECT_EQ(runner->streams.size(), static_cast<std::size_t>(old) + 1);
}

TEST_F(SystemNowPlayingProviderTest, InitialReadsRetryTwiceThenLogOnce) {
    started();
    // An empty ("null") answer schedules the next read after 1 s, and a failed read (empty output)
    // after 2 s.
    answerGet("null\n");
    EXPECT_EQ(pendingGets(), 0u);
    scheduler.advance(0.99);
    EXPECT_EQ(pendingGets(), 0u);
    scheduler.advance(0.01);
    ASSERT_EQ(pendingGets(), 1u);
    answerGet("");  // a failed read gives no state either
    scheduler.advance(2);
    ASSERT_EQ(pendingGets(), 1u);
    // The third empty answer ends the chain: 3 reads in all, one summary log line, and silent by
    // the timer.
    answerGet("{}");
    scheduler.advance(30);
    EXPECT_EQ(pendingGets(), 0u);
    EXPECT_EQ(runner->runs.size(), 3u);
    EXPECT_EQ(logged("estado inicial via get: vazio após 3 tentativas (nada tocando ou adaptador sem dados)"), 1u);
    EXPECT_EQ(provider->status().kind, Kind::silent);
}

TEST_F(SystemNowPlayingProviderTest, AReadAppliesUnlessTheStreamSpokeSinceItWasAsked) {
    started();
    // A read with a state applies it like a stream line: it sets the title, moves the status to
    // receiving, fires one change and logs with the reason "start".
    answerGet(getReply("a.b", "Lido", false));
    EXPECT_EQ(title(), "Lido");
    EXPECT_EQ(provider->status().kind, Kind::receiving);
    EXPECT_EQ(onChanges, 1);
    EXPECT_EQ(logged("estado inicial via get (start): app a.b, tocando=não"), 1u);

    // The stream clears it; a panel read is asked, then the stream speaks: the read is stale.
    line(R"({"payload":{},"diff":false})");
    scheduler.advance(1);
    // The panel read is allowed 1 s after the clear because nothing is known. The stream line that
    // arrives while it runs makes its answer stale, so the title stays "-".
    provider->panelOpened();
    ASSERT_EQ(pendingGets(), 1u);
    line(R"({"payload":{},"diff":false})");
    answerGet(getReply("a.b", "Atrasado", true));
    EXPECT_EQ(title(), "-");

    // A stream state in the chain's wait stops it.
    started();
    answerGet("null");
    // A stream state during the chain's 1 s wait cancels the next read, and the stream's title
    // stands.
    line(payloadLine("c.d", "Stream", true));
    scheduler.advance(5);
    EXPECT_EQ(pendingGets(), 0u);
    EXPECT_EQ(title(), "Stream");
}

TEST_F(SystemNowPlayingProviderTest, ALaunchWhileAReadRunsMakesNoReadAndTheOldAnswerIsDropped) {
    started();
    ASSERT_EQ(pendingGets(), 1u);
    // `retry` relaunches the stream but makes no second read while one is running. The first
    // read's answer belongs to the old run and is dropped.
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

    // A panel read is made only when nothing is known. After one, another is allowed 5 s later:
    // not at 4.9 s, but at 5.0 s.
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

    // A stopped provider makes no panel read.
    provider->stop();
    scheduler.advance(10);
    provider->panelOpened();
    EXPECT_EQ(pendingGets(), 0u);
}

}  // namespace
}  // namespace kelo
