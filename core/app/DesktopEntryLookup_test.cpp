/*
 * Exercises the lookup against real files. Each test gets a fresh folder under the system temp
 * directory, named with the process id, holding "home" and "system" application folders that are
 * searched in that order; TearDown() removes the folder again.
 */
#include "core/app/DesktopEntryLookup.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class DesktopEntryLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("kelo-entry-lookup-" + std::to_string(::getpid()));
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "system");
    }
    void TearDown() override { fs::remove_all(root_); }

    void entry(const char* folder, const std::string& id, const std::string& text) {
        std::ofstream(root_ / folder / (id + ".desktop"), std::ios::binary) << text;
    }
    std::vector<fs::path> folders() const { return {root_ / "home", root_ / "system"}; }

    fs::path root_;
};

TEST_F(DesktopEntryLookupTest, NamesComeFromTheFirstEntryFoundAndShowOnOneLine) {
    // The home entry shadows the system one. Its escaped \t and \n become real controls when
    // unescaped, then blanks when shown.
    entry("home", "slack", "[Desktop Entry]\nName=Slack\\tBeta\\nNow\nName[pt_BR]=Slack BR\n");
    entry("system", "slack", "[Desktop Entry]\nName=Other\n");
    EXPECT_EQ(DesktopEntryLookup::findName("slack", folders(), "pt_BR.UTF-8"), "Slack BR");
    EXPECT_EQ(DesktopEntryLookup::findName("slack", folders(), "C"), "Slack Beta Now");

    // Bytes 0x01 and 0x7f are control characters, so each becomes a blank, including the one at
    // the end.
    entry("home", "bad", "[Desktop Entry]\nName=Bad\x01Name\x7f\n");
    EXPECT_EQ(DesktopEntryLookup::findName("bad", folders(), "C"), "Bad Name ");
    // A name that is not UTF-8 is no name.
    entry("home", "broken", "[Desktop Entry]\nName=Br\xff\xfeoken\n");
    EXPECT_EQ(DesktopEntryLookup::findName("broken", folders(), "C"), std::nullopt);
    EXPECT_EQ(DesktopEntryLookup::findName("missing", folders(), "C"), std::nullopt);
    // An id carrying a path fails the id check, so no file outside the folders is read.
    EXPECT_EQ(DesktopEntryLookup::findName("../home/slack", folders(), "C"), std::nullopt);
}

TEST_F(DesktopEntryLookupTest, TheFirstIdWithAnEntryIsStarted) {
    entry("system", "com.slack.Slack", "[Desktop Entry]\nType=Application\nExec=/bin/true --x %U\n");
    // "slack" has no file, so the second id is found in the system folder. "%U" is dropped, and no
    // executable directories are needed because the program is absolute.
    const auto launch = DesktopEntryLookup::findLaunch({"slack", "com.slack.Slack"}, folders(), {});
    ASSERT_TRUE(launch.hasValue());
    EXPECT_EQ(*launch, (DesktopLaunch{"/bin/true", {"--x"}}));
    const auto none = DesktopEntryLookup::findLaunch({"slack"}, folders(), {});
    ASSERT_FALSE(none.hasValue());
    EXPECT_EQ(none.error().first, DesktopEntryLookup::Missing::noEntry);
}

}  // namespace
}  // namespace kelo
