/*
 * Exercises ProcessAdapterRunner against real shell scripts written into a temporary home. Each
 * test builds a runner over the fixture's home, writes a script with `adapter`, and either waits
 * for a one-shot run through the promise-based `runOnce` helper or starts the stream and waits on
 * a condition variable for its exit. The cases cover the output cap and the home-relative command
 * text, the kill after the grace period, the removed and added environment variables, line
 * splitting of the stream, and launch failures.
 */
#include "Kelo/music/AdapterRunner.hpp"

#include "core/nowplaying/SystemNowPlayingHealth.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// A shell script standing in for the adapter, in a folder of its own under a fake home.
class AdapterRunnerTest : public ::testing::Test {
protected:
    // The folder name carries the process ID, so separate test processes get separate homes;
    // anything left from an earlier run is removed first.
    AdapterRunnerTest() : home_(fs::temp_directory_path() / ("kelo-runner-" + std::to_string(::getpid()))) {
        fs::remove_all(home_);
        fs::create_directories(home_ / "bin");
    }
    ~AdapterRunnerTest() override { fs::remove_all(home_); }

    AdapterFiles adapter(const std::string& script) {
        const fs::path program = home_ / "bin" / "kelo-nowplaying-adapter";
        // The script body follows a /bin/sh shebang and is made executable for its owner; the
        // returned files name the bin folder and the program.
        std::ofstream(program) << "#!/bin/sh\n" << script << "\n";
        fs::permissions(program, fs::perms::owner_all);
        return AdapterFiles{(home_ / "bin").string(), program.string(), {}};
    }

    SystemNowPlayingRun runOnce(AdapterRunner& runner, const AdapterFiles& files, std::vector<std::string> tail,
                                double timeout) {
        std::promise<SystemNowPlayingRun> done;
        auto result = done.get_future();
        // The callback runs on the runner's worker thread; the promise carries its record back to
        // the test thread.
        runner.runOnce(files, std::move(tail), timeout,
                       [&](SystemNowPlayingRun run) { done.set_value(std::move(run)); });
        // A run not finished within 20 s is reported as a failure.
        EXPECT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return result.get();
    }

    fs::path home_;
};

TEST_F(AdapterRunnerTest, OneShotRunsAreCappedAndTheirCommandIsShownUnderHome) {
    ProcessAdapterRunner runner(home_.string());
    // The script writes 3,000,000 bytes to standard output and as many to standard error, nearly
    // three times the 1,048,576-byte cap, then exits 0.
    const auto files = adapter("head -c 3000000 /dev/zero | tr '\\\\0' x; head -c 3000000 /dev/zero >&2; exit 0");
    const SystemNowPlayingRun run = runOnce(runner, files, {"get", "--micros", "--no-artwork"}, 8);
    // The command shows the home folder as ~, followed by the script's path and the tail words.
    EXPECT_EQ(run.command, "~/bin/kelo-nowplaying-adapter get --micros --no-artwork");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.standardOutput.size(), ProcessAdapterRunner::outputCap);
    EXPECT_EQ(run.standardError.size(), ProcessAdapterRunner::outputCap);
    // Cut output is not the JSON a get writes.
    EXPECT_EQ(SystemNowPlayingHealth::verdict(run), SystemNowPlayingVerdict::invalidOutput());
}

TEST_F(AdapterRunnerTest, ARunIgnoringItsTimeOutIsKilledAfterTheGracePeriod) {
    ProcessAdapterRunner runner(home_.string());
    const auto files = adapter("trap '' TERM; echo '{}'; exec sleep 30");
    const auto started = std::chrono::steady_clock::now();
    // The script ignores SIGTERM, so the 0.3 s time-out alone cannot end it; SIGKILL comes
    // `killGrace` (2 s) later, giving exit code 9, SIGKILL's number, and a run of at least 0.3 + 2
    // - 0.1 = 2.2 s.
    const SystemNowPlayingRun run = runOnce(runner, files, {"send", "1"}, 0.3);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_TRUE(run.timedOut);
    EXPECT_EQ(run.exitCode, 9);
    // Output written before the kill is still kept.
    EXPECT_EQ(run.standardOutput, "{}\n");
    EXPECT_GE(took, 0.3 + ProcessAdapterRunner::killGrace - 0.1);
    EXPECT_LT(took, 8);
    EXPECT_GE(run.seconds, 2.2);
    EXPECT_EQ(SystemNowPlayingHealth::verdict(run), SystemNowPlayingVerdict::timedOut());
}

TEST_F(AdapterRunnerTest, ChildrenLoseThePerlVariablesAndGetTheGivenOnes) {
    ::setenv("PERL5LIB", "/tmp/perl", 1);
    ::setenv("PERL5OPT", "-d", 1);
    ProcessAdapterRunner runner(home_.string(), {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/bus"}});
    const SystemNowPlayingRun run = runOnce(runner, adapter("env"), {"get"}, 8);
    // A leading line feed lets each variable be matched at the start of a line, including the
    // first one.
    const std::string env = "\n" + run.standardOutput;
    EXPECT_EQ(env.find("\nPERL5LIB="), std::string::npos);
    EXPECT_EQ(env.find("\nPERL5OPT="), std::string::npos);
    EXPECT_NE(env.find("\nDBUS_SESSION_BUS_ADDRESS=unix:path=/tmp/bus\n"), std::string::npos);
    ::unsetenv("PERL5LIB");
    ::unsetenv("PERL5OPT");
}

TEST_F(AdapterRunnerTest, TheStreamDeliversWholeLinesThenItsExit) {
    ProcessAdapterRunner runner(home_.string());
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    std::optional<std::tuple<std::int32_t, std::string, double>> exit;
    // The stream writes 'um', an empty line, 'dois' split across two writes with a CR LF ending,
    // one error line, and a last 'sem fim' with no line feed, then exits 3.
    const auto files = adapter("printf 'um\\n\\nd'; printf 'ois\\r\\n'; echo quebrou >&2; printf 'sem fim'; exit 3");
    runner.start(
        files,
        [&](std::string line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::move(line));
        },
        [&](std::int32_t code, std::string error, double ranFor) {
            std::lock_guard lock(mutex);
            exit.emplace(code, std::move(error), ranFor);
            changed.notify_all();
        });
    std::unique_lock lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return exit.has_value(); }));
    // The empty line is dropped, the split line is joined, the carriage return stays, and the
    // unterminated 'sem fim' is never delivered.
    EXPECT_EQ(lines, (std::vector<std::string>{"um", "dois\r"}));
    EXPECT_EQ(std::get<0>(*exit), 3);
    EXPECT_EQ(std::get<1>(*exit), "quebrou\n");
    EXPECT_GE(std::get<2>(*exit), 0);
    // After the exit the snapshot still reads the finished stream's standard error.
    EXPECT_EQ(runner.stderrSnapshot(), "quebrou\n");
}

TEST_F(AdapterRunnerTest, WhatCannotStartSaysWhy) {
    ProcessAdapterRunner runner(home_.string());
    const AdapterFiles missing{home_.string(), (home_ / "nowhere").string(), {}};
    std::optional<std::tuple<std::int32_t, std::string, double>> exit;
    runner.start(
        missing, [](std::string) {},
        [&](std::int32_t code, std::string error, double ranFor) { exit.emplace(code, std::move(error), ranFor); });
    // No wait is needed: a stream that cannot launch reports its exit before start returns.
    ASSERT_TRUE(exit);
    EXPECT_EQ(std::get<0>(*exit), -1);
    EXPECT_FALSE(std::get<1>(*exit).empty());
    EXPECT_EQ(std::get<2>(*exit), 0);
    EXPECT_EQ(runner.streamProcessID(), std::nullopt);

    const SystemNowPlayingRun run = runOnce(runner, missing, {"send", "0"}, 5);
    EXPECT_EQ(run.exitCode, -1);
    ASSERT_TRUE(run.launchError);
    EXPECT_EQ(SystemNowPlayingHealth::verdict(run).kind, SystemNowPlayingVerdict::Kind::launchFailed);
}

}  // namespace
}  // namespace kelo
