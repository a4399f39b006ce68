#include "Kelo/app/AppRelauncher.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stand-in for the new copy of Kelo: it notes that it started, and what it inherited.
class RelaunchTarget : public ::testing::Test {
protected:
    RelaunchTarget() {
        // Blanks, quotes and a command substitution in the path: it must arrive as one argument.
        dir_ = fs::temp_directory_path() / ("kelo relaunch \"q\" $(touch pwned) " + std::to_string(::getpid()));
        fs::create_directories(dir_);
        executable_ = (dir_ / "kelo").string();
        std::ofstream(executable_)
            << "#!/bin/sh\n"
               "if [ -e /proc/self/fd/3 ]; then echo leaked; else echo started; fi > \"$(dirname \"$0\")/marker\"\n";
        ::chmod(executable_.c_str(), 0755);
    }
    ~RelaunchTarget() override { fs::remove_all(dir_); }

    std::string marker() const {
        std::ifstream in(dir_ / "marker");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    bool waitForMarker(std::chrono::milliseconds limit) const {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (!marker().empty()) return true;
            std::this_thread::sleep_for(20ms);
        }
        return !marker().empty();
    }

    fs::path dir_;
    std::string executable_;
};

TEST_F(RelaunchTarget, NewCopyStartsOnlyAfterTheOldProcessEnds) {
    const auto lifeline = AppRelauncher::startHelper(executable_, 0.1);
    ASSERT_TRUE(lifeline) << lifeline.error();
    // The old process is still running (its lifeline is open): nothing starts.
    EXPECT_FALSE(waitForMarker(600ms));
    ::close(*lifeline);  // what the old process's exit does
    ASSERT_TRUE(waitForMarker(3s));
    EXPECT_EQ(marker(), "started\n");  // and the lifeline is not passed on
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(RelaunchTarget, AnOldProcessThatDoesNotEndInTimeMeansNoNewCopy) {
    const auto lifeline = AppRelauncher::startHelper(executable_, 0.1, 0.3);
    ASSERT_TRUE(lifeline) << lifeline.error();
    EXPECT_FALSE(waitForMarker(1200ms));
    ::close(*lifeline);
    EXPECT_FALSE(waitForMarker(500ms));  // the helper gave up; two copies never overlap
}

}  // namespace
}  // namespace kelo
