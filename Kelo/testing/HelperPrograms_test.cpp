// The test rig's wait for helper programs.
#include "Kelo/testing/HelperPrograms.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QElapsedTimer>

namespace kelo::testing {
namespace {

// waitForFinished answers false for a process whose end the event loop has
// already seen; a wait built on it alone never returned.
TEST(HelperProgramsTest, AnEndTheEventLoopSawFirstStillCounts) {
    QProcess process;
    process.start("true", {});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_TRUE(processEventsUntil([&] { return process.state() == QProcess::NotRunning; }, 5000));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(finishServing(process, 5000));
    EXPECT_LT(timer.elapsed(), 1000);
}

TEST(HelperProgramsTest, RunsToTheEndWithInputAndOutputOrIsKilledInTime) {
    const HelperRun echoed = runServing("cat", {}, "entrada");
    EXPECT_TRUE(echoed.finished);
    EXPECT_EQ(echoed.exitCode, 0);
    EXPECT_EQ(echoed.output, "entrada");

    EXPECT_EQ(runServing("sh", {"-c", "exit 3"}).exitCode, 3);
    EXPECT_FALSE(runServing("no-such-program-here", {}).finished);

    QElapsedTimer timer;
    timer.start();
    const HelperRun stuck = runServing("sleep", {"30"}, {}, 300);
    EXPECT_FALSE(stuck.finished);
    EXPECT_LT(timer.elapsed(), 10000) << "killed at its limit, not waited out";
}

}  // namespace
}  // namespace kelo::testing
