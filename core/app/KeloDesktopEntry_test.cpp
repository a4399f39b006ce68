#include "core/app/KeloDesktopEntry.hpp"

#include "core/app/DesktopEntry.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

TEST(KeloDesktopEntryTest, TheLauncherEntryNamesTheProgramWithItsIdentity) {
    EXPECT_EQ(KeloDesktopEntry::launcher("/usr/bin/kelo"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Kelo\n"
              "Comment=Ilha no topo da tela com música, clipboard, notas e calculadora\n"
              "Exec=\"/usr/bin/kelo\"\n"
              "Icon=app.kelo.Kelo\n"
              "Terminal=false\n"
              "Categories=Utility;\n"
              "StartupNotify=false\n");
}

// An installed Kelo starts at login as its launcher entry does; a build
// folder's copy keeps the plain entry that starts just that copy.
TEST(KeloDesktopEntryTest, TheAutostartEntryFollowsWhetherKeloIsInstalled) {
    const std::string installed = KeloDesktopEntry::autostart("/usr/bin/kelo", true);
    EXPECT_EQ(installed, KeloDesktopEntry::launcher("/usr/bin/kelo") + "X-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(KeloDesktopEntry::autostart("/home/ana/kelo/build/bin/kelo", false),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Kelo\n"
              "Comment=Ilha no topo da tela com música, clipboard, notas e calculadora\n"
              "Exec=\"/home/ana/kelo/build/bin/kelo\"\n"
              "Terminal=false\n"
              "X-GNOME-Autostart-enabled=true\n");
}

// Whatever an install prefix or a build folder holds, the desktop's reading
// of every entry written here runs exactly that program, with no argument.
TEST(KeloDesktopEntryTest, EveryPathStaysOneProgramForTheDesktopsReader) {
    const char* paths[] = {
        "/usr/bin/kelo",
        "/tmp/Kelo instalação/pré fixo/bin/kelo",
        "/opt/my apps/ke\"lo$(rm -rf ~)`x`\\/kelo",
        "/opt/50%off/kelo",
        "/opt/%U/kelo",
        "/opt/linha\nquebrada\tcom tab/kelo",
        "/opt/ação; rm -rf ~ | cat/kelo",
    };
    for (const char* path : paths) {
        for (const std::string& text : {KeloDesktopEntry::launcher(path), KeloDesktopEntry::autostart(path, true),
                                        KeloDesktopEntry::autostart(path, false)}) {
            EXPECT_EQ(KeloDesktopEntry::execProgram(text), path) << text;
            const auto entry = DesktopEntry::parse(text);
            ASSERT_TRUE(entry) << text;
            const auto arguments = entry->launchArguments();
            ASSERT_TRUE(arguments) << text;
            // A "%" goes through a fixed shell line as its $0; anything else is the program itself.
            const std::vector<std::string> expected =
                std::string(path).find('%') == std::string::npos
                    ? std::vector<std::string>{path}
                    : std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\"", path};
            EXPECT_EQ(*arguments, expected) << text;
        }
    }
    EXPECT_EQ(KeloDesktopEntry::execProgram("[Desktop Entry]\nExec=/usr/bin/kelo --flag\n"), "/usr/bin/kelo");
    EXPECT_EQ(KeloDesktopEntry::execProgram("[Desktop Entry]\nName=x\n"), "");
}

}  // namespace
}  // namespace kelo
