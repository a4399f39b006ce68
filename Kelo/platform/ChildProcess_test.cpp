/*
 * Exercises kelo::ChildProcess by starting real programs (/bin/sh, /bin/echo, /bin/sleep,
 * /usr/bin/head, /usr/bin/env) and checking exit status, signals, captured bytes, time-outs, caps
 * and environment. Tests of `run` inspect the returned Output directly. Tests of Handle collect
 * callbacks in a Recorder, whose mutex and condition variable let the test thread wait for what
 * the reader thread delivers. reapedWithin confirms that a child's pid is gone entirely, so a
 * child that was never reaped fails it. Timing checks pair loose upper bounds with lower bounds
 * derived from the timeout and killGrace values.
 */
#include "Kelo/platform/ChildProcess.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

// Copies the bytes into a string so they can be compared with literals and substrings.
std::string text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether `pid` is gone, reaped included (a zombie still answers kill 0).
bool reapedWithin(pid_t pid, double seconds) {
    // Polls every 10 ms; ESRCH is the only result counted as gone, so a failure such as EPERM
    // keeps polling until the deadline and then yields false.
    const auto start = std::chrono::steady_clock::now();
    while (secondsSince(start) < seconds) {
        if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// What a long-lived child reported, gathered from its reader thread.
struct Recorder {
    std::mutex mutex;
    std::condition_variable changed;
    std::string output;
    std::string error;
    // The last Exit delivered; empty until `exited` runs.
    std::optional<ChildProcess::Handle::Exit> exit;
    // Counts `exited` calls, so a test can require exactly one, or none after stop().
    int exits = 0;

    // The callbacks capture `this`: the Recorder must stay alive for as long as its handlers can
    // still be called.
    ChildProcess::Handle::Handlers handlers() {
        return {[this](std::string_view chunk) { add(output, chunk); },
                [this](std::string_view chunk) { add(error, chunk); },
                [this](ChildProcess::Handle::Exit e) {
                    std::lock_guard lock(mutex);
                    exit = e;
                    ++exits;
                    changed.notify_all();
                }};
    }
    void add(std::string& sink, std::string_view chunk) {
        std::lock_guard lock(mutex);
        // Appended under the lock; the notify makes waitFor re-check its predicate.
        sink.append(chunk);
        changed.notify_all();
    }
    template <typename Predicate>
    bool waitFor(Predicate done, double seconds = 10) {
        std::unique_lock lock(mutex);
        // The predicate sees the whole Recorder under the mutex; false means it did not hold
        // within `seconds` (10 by default).
        return changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done(*this); });
    }
};

TEST(ChildProcessTest, BothPipesAreDrainedTogether) {
    // 1 MiB on standard output before a word on standard error: a runner that read
    // standard error to its end first would wait forever on a full output pipe.
    const auto out = ChildProcess::run(
        "/bin/sh", {"-c", "head -c 1048576 /dev/zero; echo report >&2; head -c 1048576 /dev/zero >&2; exit 3"});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out->status, 3);
    EXPECT_FALSE(out->signalled);
    EXPECT_EQ(out->standardOutput.size(), 1048576u);
    // 7 bytes of "report\n", then 1048576 zeros.
    EXPECT_EQ(out->standardError.size(), 7u + 1048576u);
    EXPECT_EQ(text(out->standardError).substr(0, 7), "report\n");
}

TEST(ChildProcessTest, ArgumentsAreNotInterpretedAndFailuresAreText) {
    // No shell parses these arguments, so "$(id)" and ";" reach echo literally, and echo joins
    // them with spaces.
    const auto out = ChildProcess::run("/bin/echo", {"a b", "$(id)", ";", "\"q\""});
    ASSERT_TRUE(out);
    EXPECT_EQ(text(out->standardOutput), "a b $(id) ; \"q\"\n");

    // The exec fails inside the child; its errno comes back through the report pipe and becomes
    // the non-empty error text.
    const auto missing = ChildProcess::run("/nonexistent/codesign", {"-dv"});
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());

    // The shell kills itself, so `status` holds the signal number 9, not an exit code.
    const auto killed = ChildProcess::run("/bin/sh", {"-c", "kill -9 $$"});
    ASSERT_TRUE(killed);
    EXPECT_TRUE(killed->signalled);
    EXPECT_EQ(killed->status, 9);
}

// What we ignore or block is not the child's: an ignored SIGTERM would survive
// its exec, and so would a blocked one.
TEST(ChildProcessTest, TheChildStartsWithDefaultSignalsAndNoneBlocked) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previousTerm {};
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previousTerm), 0);
    sigset_t hup;
    sigemptyset(&hup);
    sigaddset(&hup, SIGHUP);
    sigset_t previousMask;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &hup, &previousMask), 0);

    // Both children start while this thread ignores SIGTERM and blocks SIGHUP; each shell's signal
    // to itself must still end it, so "survived" is never printed.
    const auto term = ChildProcess::run("/bin/sh", {"-c", "kill -TERM $$; echo survived"});
    const auto hangUp = ChildProcess::run("/bin/sh", {"-c", "kill -HUP $$; echo survived"});

    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ASSERT_TRUE(term) << term.error();
    EXPECT_TRUE(term->signalled);
    EXPECT_EQ(term->status, SIGTERM);
    EXPECT_EQ(text(term->standardOutput), "");
    ASSERT_TRUE(hangUp) << hangUp.error();
    EXPECT_TRUE(hangUp->signalled);
    EXPECT_EQ(hangUp->status, SIGHUP);
}

TEST(ChildProcessTest, TimeOutAsksThenKillsAndAlwaysReaps) {
    ChildProcess::Options options;
    // SIGTERM at about 0.2 s, then SIGKILL about 0.4 s later, at roughly 0.6 s.
    options.timeout = 0.2;
    options.killGrace = 0.4;

    // Ends on the SIGTERM of the time-out.
    auto start = std::chrono::steady_clock::now();
    const auto polite = ChildProcess::run("/bin/sleep", {"30"}, options);
    ASSERT_TRUE(polite) << polite.error();
    EXPECT_TRUE(polite->timedOut);
    EXPECT_TRUE(polite->signalled);
    EXPECT_EQ(polite->status, SIGTERM);
    EXPECT_LT(secondsSince(start), 5);

    // Ignores it: SIGKILL follows after the grace period, and the run still ends.
    start = std::chrono::steady_clock::now();
    // The empty trap makes SIGTERM ignored, and that disposition survives the exec into sleep, so
    // only SIGKILL ends it; "up" shows that output written before the kill is kept.
    const auto stubborn = ChildProcess::run("/bin/sh", {"-c", "trap '' TERM; echo up; exec sleep 30"}, options);
    ASSERT_TRUE(stubborn) << stubborn.error();
    EXPECT_TRUE(stubborn->timedOut);
    EXPECT_TRUE(stubborn->signalled);
    EXPECT_EQ(stubborn->status, SIGKILL);
    EXPECT_EQ(text(stubborn->standardOutput), "up\n");
    // 0.2 s timeout plus 0.4 s grace gives 0.6 s, minus slack for scheduling.
    EXPECT_GE(secondsSince(start), 0.55);
    EXPECT_LT(secondsSince(start), 5);

    // A quick child is not touched.
    const auto quick = ChildProcess::run("/bin/sh", {"-c", "exit 7"}, options);
    ASSERT_TRUE(quick);
    EXPECT_FALSE(quick->timedOut);
    EXPECT_FALSE(quick->signalled);
    EXPECT_EQ(quick->status, 7);
}

TEST(ChildProcessTest, CapsKeepTheHeadOfEachPipeWithoutStalling) {
    ChildProcess::Options options;
    options.outputCap = 1048576;
    options.timeout = 20;
    // 2 MiB on standard error, then a word on standard output: the error pipe
    // keeps being read (and dropped) past its cap, so the word arrives.
    const auto out = ChildProcess::run("/bin/sh", {"-c", "head -c 2097152 /dev/zero >&2; echo done"}, options);
    ASSERT_TRUE(out) << out.error();
    EXPECT_FALSE(out->timedOut);
    EXPECT_EQ(out->status, 0);
    EXPECT_EQ(text(out->standardOutput), "done\n");
    EXPECT_FALSE(out->standardOutputCut);
    EXPECT_EQ(out->standardError.size(), 1048576u);
    EXPECT_TRUE(out->standardErrorCut);

    struct Case {
        std::size_t written;
        bool cut;
    };
    options.outputCap = 1000;
    // With a cap of 1000, 999 and 1000 bytes fit whole; 1001 keeps 1000 and sets the cut flag
    // because CappedSink took less than the chunk held.
    for (const Case c : {Case{999, false}, Case{1000, false}, Case{1001, true}}) {
        const auto capped = ChildProcess::run("/usr/bin/head", {"-c", std::to_string(c.written), "/dev/zero"}, options);
        ASSERT_TRUE(capped);
        EXPECT_EQ(capped->standardOutput.size(), std::min<std::size_t>(c.written, 1000)) << c.written;
        EXPECT_EQ(capped->standardOutputCut, c.cut) << c.written;
    }
}

TEST(ChildProcessTest, ADescendantHoldingThePipesDoesNotKeepTheRunWaiting) {
    const auto start = std::chrono::steady_clock::now();
    // The background sleep inherits the pipes' write ends; run returns once the shell exits, well
    // before sleep's 3 s finish.
    const auto out = ChildProcess::run("/bin/sh", {"-c", "echo hi; sleep 3 & exit 4"});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out->status, 4);
    EXPECT_EQ(text(out->standardOutput), "hi\n");
    EXPECT_LT(secondsSince(start), 2.5);
}

TEST(ChildProcessTest, EnvironmentIsOursWithSettingsThenRemovals) {
    ::setenv("KELO_CHILD_KEEP", "kept", 1);
    ::setenv("KELO_CHILD_DROP", "dropped", 1);
    ChildProcess::Options options;
    // A set value may itself contain '=' (only the first '=' separates the name).
    // KELO_CHILD_KEEP's inherited value is replaced. Removal wins over setting for
    // KELO_CHILD_BOTH, and removing the absent name is harmless.
    options.setEnvironment = {{"KELO_CHILD_NEW", "a=b"}, {"KELO_CHILD_BOTH", "x"}, {"KELO_CHILD_KEEP", "changed"}};
    options.removeEnvironment = {"KELO_CHILD_DROP", "KELO_CHILD_BOTH", "KELO_CHILD_ABSENT"};
    const auto out = ChildProcess::run("/usr/bin/env", {}, options);
    ASSERT_TRUE(out) << out.error();
    // The leading newline lets every variable, including the first, be matched as a whole line.
    const std::string env = "\n" + text(out->standardOutput);
    EXPECT_NE(env.find("\nKELO_CHILD_KEEP=changed\n"), std::string::npos);
    EXPECT_NE(env.find("\nKELO_CHILD_NEW=a=b\n"), std::string::npos);
    EXPECT_EQ(env.find("KELO_CHILD_DROP"), std::string::npos);
    EXPECT_EQ(env.find("KELO_CHILD_BOTH"), std::string::npos);
    EXPECT_EQ(env.find("KELO_CHILD_KEEP=kept"), std::string::npos);
    ::unsetenv("KELO_CHILD_KEEP");
    ::unsetenv("KELO_CHILD_DROP");
}

TEST(ChildProcessTest, HandleDeliversBothPipesThenItsExit) {
    Recorder recorder;
    auto handle = ChildProcess::Handle::start(
        "/bin/sh", {"-c", "read line; echo \"in:$line\"; echo one; echo two >&2; head -c 300000 /dev/zero >&2; exit 3"},
        recorder.handlers());
    ASSERT_TRUE(handle) << handle.error();
    ASSERT_TRUE(recorder.waitFor([](const Recorder& r) { return r.exits == 1; }));
    // Standard input is /dev/null: `read` finds nothing.
    EXPECT_EQ(recorder.output, "in:\none\n");
    // 4 bytes of "two\n", then 300000 zeros, all delivered before `exited`.
    EXPECT_EQ(recorder.error.size(), 4u + 300000u);
    EXPECT_EQ(recorder.exit, (ChildProcess::Handle::Exit{3, false}));
    // By the time `exited` has run, the reader thread has already reaped the child.
    EXPECT_TRUE(reapedWithin((*handle)->pid(), 5));

    Recorder killed;
    auto victim = ChildProcess::Handle::start("/bin/sleep", {"30"}, killed.handlers());
    ASSERT_TRUE(victim);
    ::kill((*victim)->pid(), SIGKILL);
    ASSERT_TRUE(killed.waitFor([](const Recorder& r) { return r.exits == 1; }));
    EXPECT_EQ(killed.exit, (ChildProcess::Handle::Exit{SIGKILL, true}));

    // Empty handlers are accepted; the failed exec is reported as an error before any reader
    // thread starts.
    const auto missing = ChildProcess::Handle::start("/nonexistent/adapter", {}, {});
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

TEST(ChildProcessTest, StoppingAHandleEscalatesReapsAndReportsNothing) {
    Recorder recorder;
    ChildProcess::Options options;
    options.killGrace = 0.4;
    auto handle = ChildProcess::Handle::start("/bin/sh", {"-c", "trap '' TERM; echo ready; exec sleep 30"},
                                              recorder.handlers(), options);
    ASSERT_TRUE(handle) << handle.error();
    // Waiting for "ready" ensures the trap is in place before stop() sends SIGTERM.
    ASSERT_TRUE(recorder.waitFor([](const Recorder& r) { return r.output == "ready\n"; }));
    const pid_t pid = (*handle)->pid();
    const auto start = std::chrono::steady_clock::now();
    (*handle)->stop();
    // The caller does not wait for the grace period.
    EXPECT_LT(secondsSince(start), 0.2);
    EXPECT_TRUE(reapedWithin(pid, 5));
    // The child ignores SIGTERM, so it dies only from the SIGKILL sent 0.4 s later.
    EXPECT_GE(secondsSince(start), 0.35);
    (*handle)->stop();
    // Destroying the handle calls stop() again, which also does nothing.
    handle->reset();
    // Gives the reader thread time; `exited` must stay suppressed, because `stopped` was set
    // before the child died.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.exits, 0);
}

TEST(ChildProcessTest, AHandleDiesWithTheThreadThatStartedIt) {
    Recorder recorder;
    std::unique_ptr<ChildProcess::Handle> handle;
    // The child's parent-death signal is tied to this short-lived thread, so joining it sends
    // SIGKILL; the detached reader thread still reports that exit.
    std::thread([&] {
        auto started = ChildProcess::Handle::start("/bin/sleep", {"30"}, recorder.handlers());
        if (started) handle = std::move(*started);
    }).join();
    ASSERT_TRUE(handle);
    ASSERT_TRUE(recorder.waitFor([](const Recorder& r) { return r.exits == 1; }));
    EXPECT_EQ(recorder.exit, (ChildProcess::Handle::Exit{SIGKILL, true}));
    EXPECT_TRUE(reapedWithin(handle->pid(), 5));
}

TEST(ChildProcessTest, DetachedChildGetsTheDescriptorItIsGiven) {
    const auto dir = std::filesystem::temp_directory_path() / ("kelo-child-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto marker = dir / "marker";
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    const auto pid =
        ChildProcess::spawnDetached("/bin/sh", {"-c", "cat <&3 > \"$1\"", "t", marker.string()}, {{fds[0], 3}});
    ASSERT_TRUE(pid) << pid.error();
    ::close(fds[0]);
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    ::close(fds[1]);
    std::string content;
    // The detached child is never waited for, so the file is polled for up to 200 × 10 ms.
    for (int i = 0; i < 200 && content != "hi"; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(marker);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_EQ(content, "hi");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace kelo
