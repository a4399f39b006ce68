/*
 * Tests the autostart login item against real files in a temporary folder for each process. The
 * tests cover the status cycle through registering and unregistering, and how installed and copied
 * programs differ in the entry they write. They check how Exec quotes paths with shell and
 * field-code characters, and whether GLib's gio launcher really runs such an entry.
 */
#include "Kelo/platform/LoginItemService.hpp"

#include "core/support/AtomicFile.hpp"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class XDGAutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart; remove_all clears anything left by
        // an earlier run that had the same id.
        dir_ = fs::temp_directory_path() / ("kelo-autostart-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        exe_ = dir_ / "bin" / "kelo";
        // The program only has to exist for status() to say enabled, so it is not made executable
        // here.
        ASSERT_TRUE(AtomicFile::write(exe_, "#!/bin/sh\n"));
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, exe_;
};

TEST_F(XDGAutostartTest, RegisterUnregisterAndStatus) {
    XDGAutostartLoginItem item(dir_ / "autostart" / "app.kelo.Kelo.desktop", exe_);
    EXPECT_EQ(item.status(), LoginItemService::Status::notRegistered);
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemService::Status::enabled);
    // The entry stays behind but its program is gone, which status() tells apart from never
    // registered.
    fs::remove(exe_);  // the copy that was registered is gone
    EXPECT_EQ(item.status(), LoginItemService::Status::notFound);
    ASSERT_TRUE(item.unregisterApp());
    EXPECT_EQ(item.status(), LoginItemService::Status::notRegistered);
    EXPECT_TRUE(item.unregisterApp());  // nothing to remove is fine
}

// An installed Kelo registers its launcher entry (name, icon) to start at login.
TEST_F(XDGAutostartTest, AnInstalledKeloRegistersItsLauncherEntry) {
    const fs::path entry = dir_ / "autostart" / "app.kelo.Kelo.desktop";
    // Both kinds write the same entry file, so the second registration overwrites the first.
    for (const auto program : {XDGAutostartLoginItem::Program::installed, XDGAutostartLoginItem::Program::copy}) {
        XDGAutostartLoginItem item(entry, exe_, program);
        ASSERT_TRUE(item.registerApp());
        const bool installed = program == XDGAutostartLoginItem::Program::installed;
        EXPECT_EQ(AtomicFile::read(entry).value_or(""), KeloDesktopEntry::autostart(exe_.string(), installed));
        // Only the entry of an installed program carries the Icon line.
        EXPECT_EQ(AtomicFile::read(entry).value_or("").find("Icon=app.kelo.Kelo\n") != std::string::npos, installed);
        EXPECT_EQ(item.status(), LoginItemService::Status::enabled);
    }
}

TEST_F(XDGAutostartTest, PathsWithShellCharactersStayOneQuotedArgument) {
    const fs::path odd = "/opt/my apps/ke\"lo$(rm -rf ~)`x`\\/kelo";
    const std::string entry = XDGAutostartLoginItem::entryText(odd);
    // Quoting first, then the file's own string escapes ("\\" for each backslash).
    EXPECT_NE(entry.find(R"(Exec="/opt/my apps/ke\\"lo\\$(rm -rf ~)\\`x\\`\\\\/kelo")"
                         "\n"),
              std::string::npos)
        << entry;
    EXPECT_EQ(XDGAutostartLoginItem::execProgram(entry), odd.string());

    // A "%" would start a field code: the path becomes the argument of a fixed line.
    const fs::path percent = "/opt/50%off/kelo";
    const std::string wrapped = XDGAutostartLoginItem::entryText(percent);
    // With a "%", the path is passed as $0 to a fixed sh command and its % is doubled to %%, yet
    // execProgram still gives back the original path.
    EXPECT_NE(wrapped.find(R"(Exec=/bin/sh -c "exec \\"\\$0\\"" "/opt/50%%off/kelo")"), std::string::npos) << wrapped;
    EXPECT_EQ(XDGAutostartLoginItem::execProgram(wrapped), percent.string());
    // For an unquoted line, the program is the first word; an entry without Exec gives an empty
    // string.
    EXPECT_EQ(XDGAutostartLoginItem::execProgram("[Desktop Entry]\nExec=/usr/bin/kelo --flag\n"), "/usr/bin/kelo");
    EXPECT_EQ(XDGAutostartLoginItem::execProgram("[Desktop Entry]\nName=x\n"), "");
}

// The desktop itself must run what we wrote: GLib's launcher reads the entry
// the way session managers do.
TEST_F(XDGAutostartTest, TheDesktopsLauncherRunsTheEntryFromAnOddFolder) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0) GTEST_SKIP() << "gio (libglib2.0-bin) is not installed";
    const fs::path folder = dir_ / "50%off $HOME \"aspas\" `x` \\barra";
    fs::create_directories(folder);
    const fs::path program = folder / "kelo";
    const fs::path marker = dir_ / "started";
    // The script only touches the marker file; owner_all lets the launcher run it.
    ASSERT_TRUE(AtomicFile::write(program, "#!/bin/sh\ntouch '" + marker.string() + "'\n", fs::perms::owner_all));
    const fs::path entry = dir_ / "autostart" / "app.kelo.Kelo.desktop";
    XDGAutostartLoginItem item(entry, program);
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemService::Status::enabled);

    const std::string command = "gio launch '" + entry.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // gio may return before the program runs, so this polls up to 100 × 20 ms = 2 s for the
    // marker.
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) ::usleep(20'000);
    EXPECT_TRUE(fs::exists(marker)) << "the launcher did not run " << program;

    // The same entry from a folder without "%" is written plainly.
    fs::remove(marker);
    const fs::path plainFolder = dir_ / "sem porcento $HOME \"aspas\" `x` \\barra";
    fs::create_directories(plainFolder);
    fs::copy_file(program, plainFolder / "kelo");
    // Same entry path: this registration overwrites the "%" entry, so the second launch runs the
    // plain one.
    XDGAutostartLoginItem plain(entry, plainFolder / "kelo");
    ASSERT_TRUE(plain.registerApp());
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int i = 0; i < 100 && !fs::exists(marker); ++i) ::usleep(20'000);
    EXPECT_TRUE(fs::exists(marker)) << "the launcher did not run " << plainFolder / "kelo";
}

}  // namespace
}  // namespace kelo
