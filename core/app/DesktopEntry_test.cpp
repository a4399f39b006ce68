#include "core/app/DesktopEntry.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(DesktopEntryTest, FileNamesOfAnApplicationID) {
    EXPECT_EQ(DesktopEntry::fileNames("org.gnome.Nautilus"),
              (std::vector<std::string>{"org.gnome.Nautilus.desktop", "org.gnome.nautilus.desktop"}));
    EXPECT_EQ(DesktopEntry::fileNames("firefox"), std::vector<std::string>{"firefox.desktop"});
    for (const char* bad : {"", "../etc/passwd", "a/b", ".hidden", "a\nb"}) {
        EXPECT_TRUE(DesktopEntry::fileNames(bad).empty()) << bad;
    }
}

TEST(DesktopEntryTest, TheNameInTheLocalesFormFirst) {
    const std::string entry = "# comentário\n"
                              "[Desktop Entry]\n"
                              "Type=Application\n"
                              "Name=Files\n"
                              "Name[pt]=Ficheiros\n"
                              "Name[pt_BR]=Arquivos\n"
                              "GenericName=File Manager\n"
                              "[Desktop Action new-window]\n"
                              "Name=New Window\n";
    EXPECT_EQ(DesktopEntry::name(entry, "pt_BR.UTF-8"), "Arquivos");
    EXPECT_EQ(DesktopEntry::name(entry, "pt_PT.UTF-8@euro"), "Ficheiros");
    EXPECT_EQ(DesktopEntry::name(entry, "de_DE.UTF-8"), "Files");
    EXPECT_EQ(DesktopEntry::name(entry, "C"), "Files");
    EXPECT_EQ(DesktopEntry::name(entry, ""), "Files");
}

TEST(DesktopEntryTest, WhatGivesNoName) {
    const struct {
        std::string text;
        std::optional<std::string> name;
    } cases[] = {
        {"[Desktop Entry]\nName = Meu\\sApp \r\n", "Meu App"},
        {"[Desktop Entry]\nName=Primeiro\nName=Segundo\n", "Primeiro"},
        {"Name=Fora do grupo\n[Desktop Entry]\nType=Application\n", std::nullopt},
        {"[Desktop Entry]\nName=Oculto\nHidden=true\n", std::nullopt},
        {"[Desktop Entry]\nName=Sem menu\nNoDisplay=true\n", "Sem menu"},
        {"[Desktop Entry]\nName=   \n", std::nullopt},
        {"[Desktop Entry]\nName=\xff\xfe\n", std::nullopt},
        {"[Desktop Entry]\nNameX=outro\nName[pt_BR=quebrado\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(DesktopEntry::name(c.text, "pt_BR"), c.name) << c.text;
}

}  // namespace
}  // namespace kelo
