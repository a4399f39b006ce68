#include "Kelo/platform/ChildProcess.hpp"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

std::string text(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

TEST(ChildProcessTest, BothPipesAreDrainedTogether) {
    // 1 MiB on standard output before a word on standard error: a runner that read
    // standard error to its end first would wait forever on a full output pipe.
    const auto out = ChildProcess::run(
        "/bin/sh", {"-c", "head -c 1048576 /dev/zero; echo report >&2; head -c 1048576 /dev/zero >&2; exit 3"});
    ASSERT_TRUE(out) << out.error();
    EXPECT_EQ(out->status, 3);
    EXPECT_FALSE(out->signalled);
    EXPECT_EQ(out->standardOutput.size(), 1048576u);
    EXPECT_EQ(out->standardError.size(), 7u + 1048576u);
    EXPECT_EQ(text(out->standardError).substr(0, 7), "report\n");
}

TEST(ChildProcessTest, ArgumentsAreNotInterpretedAndFailuresAreText) {
    const auto out = ChildProcess::run("/bin/echo", {"a b", "$(id)", ";", "\"q\""});
    ASSERT_TRUE(out);
    EXPECT_EQ(text(out->standardOutput), "a b $(id) ; \"q\"\n");

    const auto missing = ChildProcess::run("/nonexistent/codesign", {"-dv"});
    ASSERT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());

    const auto killed = ChildProcess::run("/bin/sh", {"-c", "kill -9 $$"});
    ASSERT_TRUE(killed);
    EXPECT_TRUE(killed->signalled);
    EXPECT_EQ(killed->status, 9);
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
