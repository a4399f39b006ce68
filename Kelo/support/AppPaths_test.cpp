/*
 * Tests the folder resolution by setting the process environment and checking the resulting paths.
 * Each test sets or unsets every variable its calls read before it asserts, so the outcome does
 * not depend on the runner's environment. The install check builds a throwaway folder tree under
 * the system temp folder.
 */
#include "Kelo/support/AppPaths.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelo {
namespace {

TEST(AppPathsTest, FollowsXdgAndIgnoresRelativeValues) {
    setenv("HOME", "/home/ana", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    // Relative, so it is ignored and the data folder falls back under HOME.
    setenv("XDG_DATA_HOME", "relative/path", 1);
    unsetenv("XDG_CACHE_HOME");
    setenv("XDG_RUNTIME_DIR", "/run/user/1000", 1);
    EXPECT_EQ(AppPaths::configDirectory(), "/tmp/cfg/Kelo");
    EXPECT_EQ(AppPaths::userFolders().defaultsFile(), "/tmp/cfg/Kelo/defaults.json");
    EXPECT_EQ(AppPaths::dataDirectory(), "/home/ana/.local/share/Kelo");
    EXPECT_EQ(AppPaths::cacheDirectory(), "/home/ana/.cache/Kelo");
    // Autostart comes from the config home (`/tmp/cfg/autostart`), not from the Kelo folder inside
    // it.
    EXPECT_EQ(AppPaths::userFolders(), (AppFolders{"/tmp/cfg/Kelo", "/home/ana/.local/share/Kelo",
                                                   "/home/ana/.cache/Kelo", "/tmp/cfg/autostart", "/run/user/1000"}));
    // A relative runtime folder is no runtime folder (the drag files then go to the cache).
    setenv("XDG_RUNTIME_DIR", "run/user/1000", 1);
    EXPECT_EQ(AppPaths::userFolders().runtime, std::nullopt);
}

TEST(AppPathsTest, WithoutXdgVariablesTheFoldersFollowHome) {
    setenv("HOME", "/home/bia", 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(AppPaths::userFolders(),
              (AppFolders{"/home/bia/.config/Kelo", "/home/bia/.local/share/Kelo", "/home/bia/.cache/Kelo",
                          "/home/bia/.config/autostart", std::nullopt}));
}

TEST(AppPathsTest, ApplicationAndProgramFoldersFollowTheirVariables) {
    using Paths = std::vector<std::filesystem::path>;
    setenv("HOME", "/home/ana", 1);
    setenv("XDG_DATA_HOME", "/tmp/data", 1);
    // Both "relative" and the empty part between the two colons are dropped, leaving two system
    // folders after the user one.
    setenv("XDG_DATA_DIRS", "/opt/share:relative::/usr/share", 1);
    EXPECT_EQ(AppPaths::applicationDirectories(),
              (Paths{"/tmp/data/applications", "/opt/share/applications", "/usr/share/applications"}));
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DATA_DIRS");
    EXPECT_EQ(AppPaths::applicationDirectories(), (Paths{"/home/ana/.local/share/applications",
                                                         "/usr/local/share/applications", "/usr/share/applications"}));
    // Saved so that PATH can be put back once the check is done, since the whole process shares
    // it.
    const char* saved = std::getenv("PATH");
    const std::string path = saved ? saved : "";
    setenv("PATH", "/usr/bin:.:bin:/opt/x/bin", 1);
    // "." and "bin" are relative, so they are skipped and the order of the absolute ones is kept.
    EXPECT_EQ(AppPaths::executableDirectories(), (Paths{"/usr/bin", "/opt/x/bin"}));
    setenv("PATH", path.c_str(), 1);
}

// An install is told by the launcher entry it puts beside the program; a build folder has none.
TEST(AppPathsTest, AnInstallIsToldByItsLauncherEntry) {
    namespace fs = std::filesystem;
    // The pid keeps parallel runs apart. The accented, spaced folder name checks that such names
    // survive the path handling.
    const fs::path root = fs::temp_directory_path() / ("kelo-paths-" + std::to_string(::getpid())) / "pré fixo";
    fs::create_directories(root / "bin");
    const fs::path entry = "../share/applications/app.kelo.Kelo.desktop";
    EXPECT_FALSE(AppPaths::runsInstalled(root / "bin" / "kelo", entry));
    // A directory at the entry's path must not count as an install.
    fs::create_directories(root / "share" / "applications" / "app.kelo.Kelo.desktop");  // a folder is no entry
    EXPECT_FALSE(AppPaths::runsInstalled(root / "bin" / "kelo", entry));
    fs::remove(root / "share" / "applications" / "app.kelo.Kelo.desktop");
    std::ofstream(root / "share" / "applications" / "app.kelo.Kelo.desktop") << "[Desktop Entry]\n";
    EXPECT_TRUE(AppPaths::runsInstalled(root / "bin" / "kelo", entry));
    // The entry exists now, but a relative executable still answers false.
    EXPECT_FALSE(AppPaths::runsInstalled("bin/kelo", entry));
    EXPECT_FALSE(AppPaths::runsInstalled(root / "bin" / "kelo", ""));
    // Removes the pid folder, the parent of `root`, with everything under it.
    fs::remove_all(root.parent_path());
}

}  // namespace
}  // namespace kelo
