#include "Kelo/support/AppPaths.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(AppPathsTest, FollowsXdgAndIgnoresRelativeValues) {
    setenv("HOME", "/home/ana", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    setenv("XDG_DATA_HOME", "relative/path", 1);
    unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(AppPaths::configDirectory(), "/tmp/cfg/Kelo");
    EXPECT_EQ(AppPaths::defaultsFile(), "/tmp/cfg/Kelo/defaults.json");
    EXPECT_EQ(AppPaths::dataDirectory(), "/home/ana/.local/share/Kelo");
    EXPECT_EQ(AppPaths::cacheDirectory(), "/home/ana/.cache/Kelo");
}

}  // namespace
}  // namespace kelo
