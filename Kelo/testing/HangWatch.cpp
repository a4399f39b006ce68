/*
 * Turns a hung test into an abort with diagnostics. watchForHangs shares one RunningTest between a
 * detached watcher thread and a GoogleTest listener. The listener stamps the test's name and start
 * time when it begins and clears running when it ends. Once a second the thread checks whether the
 * current test has passed the limit; if so, it prints the name, dumps every thread's stack through
 * gdb and aborts the process.
 */
#include "Kelo/testing/HangWatch.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// posix_spawnp needs it to pass this process's environment to gdb.
extern char** environ;

namespace kelo::testing {

namespace {

using Clock = std::chrono::steady_clock;

// What the watching thread reads. Never freed: the thread outlives main's
// statics, GoogleTest's listeners among them.
struct RunningTest {
    // The mutex guards the three fields below, written on the test thread and read by the watcher.
    std::mutex mutex;
    std::string name;
    Clock::time_point startedAt;
    bool running = false;
};

void printStacks() {
    // gdb is our child; where Yama restricts tracing, let it attach to us.
    ::prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    const std::string pid = std::to_string(::getpid());
    const char* args[] = {"gdb", "-p", pid.c_str(), "-batch", "-nx", "-ex", "thread apply all bt", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // gdb's standard output goes to standard error, so the stacks follow the hang message on the
    // same stream.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    // Any spawn failure is reported as gdb missing. waitpid blocks until gdb detaches, so the
    // abort comes only after the stacks are written.
    if (posix_spawnp(&child, "gdb", &actions, nullptr, const_cast<char**>(args), environ) == 0) {
        int status = 0;
        ::waitpid(child, &status, 0);
    } else {
        std::fputs("(gdb is not installed: no stacks)\n", stderr);
    }
    posix_spawn_file_actions_destroy(&actions);
}

// With one check per second, the abort comes up to about a second past the limit. The name is
// copied under the lock so that printing does not hold it.
[[noreturn]] void watch(RunningTest* test, std::chrono::seconds limit) {
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        std::string name;
        {
            const std::lock_guard lock(test->mutex);
            if (!test->running || Clock::now() - test->startedAt < limit) continue;
            name = test->name;
        }
        std::fprintf(stderr, "\n%s has run for over %lld s; every thread's stack follows.\n", name.c_str(),
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        printStacks();
        std::abort();
    }
}

class HangWatch final : public ::testing::EmptyTestEventListener {
public:
    explicit HangWatch(RunningTest* test) : test_(test) {}

    // The start time is reset for each test, so the limit applies per test, not to the whole run.
    void OnTestStart(const ::testing::TestInfo& info) override {
        const std::lock_guard lock(test_->mutex);
        test_->name = std::string(info.test_suite_name()) + "." + info.name();
        test_->startedAt = Clock::now();
        test_->running = true;
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::lock_guard lock(test_->mutex);
        test_->running = false;
    }

private:
    RunningTest* test_;
};

}  // namespace

// The listener sees only tests that start after it is appended.
void watchForHangs(std::chrono::seconds limit) {
    auto* test = new RunningTest;
    std::thread(watch, test, limit).detach();
    // GoogleTest owns the listener from here on.
    ::testing::UnitTest::GetInstance()->listeners().Append(new HangWatch(test));
}

}  // namespace kelo::testing
