/*
 * Checks that the launcher passes arguments straight to the program, that the event loop reaps the
 * child, and that a missing program comes back as an error instead of an id.
 */
#include "Kelo/platform/ApplicationLauncher.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace kelo {
namespace {

TEST(ApplicationLauncherTest, StartsWithoutAShellAndReapsTheChild) {
    DetachedApplicationLauncher launcher;
    // The words stay words: no shell sees "; exit 3".
    const auto pid = launcher.launch("/bin/echo", {"; exit 3", "$HOME"});
    ASSERT_TRUE(pid.hasValue()) << pid.error();
    EXPECT_GT(*pid, 0);
    // The count drops to zero only once reap ran; waitpid then fails with ECHILD because nothing
    // is left to collect.
    ASSERT_TRUE(testing::processEventsUntil([&] { return launcher.watchedCount() == 0; }, 5000));
    int status = 0;
    errno = 0;
    EXPECT_EQ(::waitpid(*pid, &status, WNOHANG), -1) << "already reaped";
    EXPECT_EQ(errno, ECHILD);

    const auto missing = launcher.launch("/nonexistent/player", {});
    ASSERT_FALSE(missing.hasValue());
    EXPECT_FALSE(missing.error().empty());
}

}  // namespace
}  // namespace kelo
