/*
 * Tests status labels, verdict texts, the verdict of a get run and the notice rules, each as a
 * table of cases checked in one loop. The streamed label or output names the case that failed.
 */
#include "core/nowplaying/SystemNowPlayingHealth.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using HealthStatus = SystemNowPlayingStatus;
using Verdict = SystemNowPlayingVerdict;

// Each status is checked for both its label and isHardFailure; among these cases, only retrying
// and gaveUp are hard.
TEST(SystemNowPlayingStatusTest, LabelsAndHardFailures) {
    const struct {
        HealthStatus status;
        const char* label;
        bool hard;
    } cases[] = {
        {HealthStatus::filesMissing("programa kelo-nowplaying-adapter ausente"),
         "adaptador não encontrado (programa kelo-nowplaying-adapter ausente)", false},
        {HealthStatus::retrying(1, 5), "caiu (saída 1); tentando de novo em 5 s", true},
        {HealthStatus::retrying(-1, 30), "caiu (saída -1); tentando de novo em 30 s", true},
        {HealthStatus::gaveUp(-1), R"(parou (saída -1); use "Testar Now Playing" ou religue)", true},
        {HealthStatus::gaveUp(143), R"(parou (saída 143); use "Testar Now Playing" ou religue)", true},
        {HealthStatus::off(), "desligado", false},
        {HealthStatus::starting(), "iniciando", false},
        {HealthStatus::receiving(), "ativo (recebendo dados)", false},
        {HealthStatus::silent(), "ativo, sem dados ainda", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.status.label(), c.label);
        EXPECT_EQ(c.status.isHardFailure(), c.hard) << c.label;
    }
    // Two retrying statuses that differ only in their delay compare unequal, so the delay takes
    // part in equality.
    EXPECT_NE(HealthStatus::retrying(1, 2), HealthStatus::retrying(1, 5));
}

// isReading is checked against kind for every verdict, not only for the reading ones.
TEST(SystemNowPlayingVerdictTest, Texts) {
    const std::pair<Verdict, const char*> cases[] = {
        {Verdict::reading("org.videolan.vlc", true), "leu o sistema: VLC, tocando"},
        {Verdict::reading("org.mpris.MediaPlayer2.mpv", false), "leu o sistema: mpv, pausado"},
        {Verdict::adapterFailed(-3), "o adaptador falhou (saída -3)"},
        {Verdict::launchFailed("No such file or directory"),
         "não foi possível iniciar o adaptador: No such file or directory"},
        {Verdict::nothingPlaying(), "o adaptador respondeu, mas o sistema não informou nenhuma mídia (saída vazia)"},
        {Verdict::timedOut(), "o adaptador não respondeu a tempo"},
        {Verdict::invalidOutput(), "o adaptador respondeu algo que não é o JSON esperado"},
    };
    for (const auto& [verdict, text] : cases) {
        EXPECT_EQ(verdict.text(), text);
        EXPECT_EQ(verdict.isReading(), verdict.kind == Verdict::Kind::reading);
    }
}

// Builds a run with a fixed command and the given fields. finishedAt and seconds keep
// SystemNowPlayingRun's defaults.
SystemNowPlayingRun run(std::int32_t exitCode, std::string output, bool timedOut = false,
                        std::optional<std::string> launchError = std::nullopt) {
    SystemNowPlayingRun run;
    run.command = "~/kelo/build/bin/kelo-nowplaying-adapter get --micros --no-artwork";
    run.exitCode = exitCode;
    run.timedOut = timedOut;
    run.launchError = std::move(launchError);
    run.standardOutput = std::move(output);
    return run;
}

TEST(SystemNowPlayingHealthTest, VerdictOfAGetRun) {
    // The output names an instance id and a parent id. The expected verdict uses the parent, so
    // the parent wins when it is non-empty.
    const std::string playing =
        R"({"bundleIdentifier":"org.mozilla.firefox.instance_1","parentApplicationBundleIdentifier":"org.mozilla.firefox","title":"T","playing":true})";
    // Exit 143 with timedOut gives timedOut, so the time-out outranks the exit code, and valid
    // output is ignored on exit 1. Empty output and a JSON array are invalid, while null and an
    // empty object mean nothing is playing.
    const std::pair<SystemNowPlayingRun, Verdict> cases[] = {
        {run(-1, "", true, "exec failed"), Verdict::launchFailed("exec failed")},  // launch error first
        {run(143, playing, true), Verdict::timedOut()},
        {run(1, playing), Verdict::adapterFailed(1)},
        {run(0, playing), Verdict::reading("org.mozilla.firefox", true)},
        {run(0, R"({"bundleIdentifier":"b","parentApplicationBundleIdentifier":"","title":"T","playing":false})"),
         Verdict::reading("b", false)},
        {run(0, ""), Verdict::invalidOutput()},
        {run(0, "[]"), Verdict::invalidOutput()},
        {run(0, "null\n"), Verdict::nothingPlaying()},
        {run(0, "{}"), Verdict::nothingPlaying()},
    };
    for (const auto& [r, expected] : cases) EXPECT_EQ(SystemNowPlayingHealth::verdict(r), expected) << r.standardOutput;
}

// The cases follow notice's checks in order: disabled, a system source present, a hard failure
// even with a reading verdict, files missing outranking a timed-out verdict and the flag, a
// non-reading verdict, the flag alone, and then the two quiet outcomes.
TEST(SystemNowPlayingHealthTest, Notice) {
    using SystemNowPlayingHealth::notice;
    const std::string unreadable(SystemNowPlayingHealth::unreadableMessage);
    const std::string missing(SystemNowPlayingHealth::filesMissingMessage);
    // none stands for no get run having a verdict yet.
    const std::optional<Verdict> none;
    const struct {
        bool enabled;
        HealthStatus status;
        std::optional<Verdict> verdict;
        bool hasSource;
        bool safari;
        std::optional<std::string> expected;
    } cases[] = {
        {false, HealthStatus::gaveUp(1), none, false, true, std::nullopt},
        {true, HealthStatus::gaveUp(1), none, true, true, std::nullopt},
        {true, HealthStatus::retrying(1, 2), none, false, false, unreadable},
        {true, HealthStatus::gaveUp(1), Verdict::reading("a", true), false, false, unreadable},
        {true, HealthStatus::filesMissing("x"), none, false, false, missing},
        {true, HealthStatus::filesMissing("x"), Verdict::timedOut(), false, true, missing},
        {true, HealthStatus::receiving(), Verdict::nothingPlaying(), false, false, unreadable},
        {true, HealthStatus::starting(), none, false, true, unreadable},
        {true, HealthStatus::receiving(), Verdict::reading("a", false), false, false, std::nullopt},
        {true, HealthStatus::silent(), none, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(notice(c.enabled, c.status, c.verdict, c.hasSource, c.safari), c.expected) << c.status.label();
    }
}

TEST(SystemNowPlayingHealthTest, TestExitTexts) {
    EXPECT_EQ(SystemNowPlayingHealth::testExitText(0), "0 = o cliente de teste foi lido pelo adaptador");
    EXPECT_EQ(SystemNowPlayingHealth::testExitText(3), "3 = o cliente de teste não sinalizou a tempo");
    // A negative code outside the table keeps its sign in the formatted number.
    EXPECT_EQ(SystemNowPlayingHealth::testExitText(-2), "-2 = código fora da tabela da v0.7.7");
}

}  // namespace
}  // namespace kelo
