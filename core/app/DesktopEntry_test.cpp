/*
 * Unit tests for DesktopEntry's text functions: Exec splitting and field-code removal, string
 * unescaping, parse() errors, launchArguments() refusals, the id and file-name checks, and the
 * localised Name lookup. Table tests stream each failing input into the message so the broken row
 * names itself.
 */
#include "core/app/DesktopEntry.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Args = std::optional<std::vector<std::string>>;

TEST(DesktopEntryTest, ExecIsSplitByTheQuotingRulesAndLosesItsFieldCodes) {
    struct Case {
        const char* exec;
        Args expected;
    };
    // "@@u" and "@@" survive because only "%" is special. The quoted case shows backslash escapes
    // for any character. An empty Exec gives an empty list rather than none, and a trailing "100%"
    // is a dangling "%".
    const Case cases[] = {
        {"spotify %U", Args{{"spotify"}}},
        {"/usr/bin/vlc --started-from-file %U", Args{{"/usr/bin/vlc", "--started-from-file"}}},
        {"flatpak run --branch=stable --arch=x86_64 --command=spotify --file-forwarding com.spotify.Client @@u %U @@",
         Args{{"flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=spotify", "--file-forwarding",
               "com.spotify.Client", "@@u", "@@"}}},
        {"\"/opt/My Player/player\" --x", Args{{"/opt/My Player/player", "--x"}}},
        {"\"a \\\"quoted\\\" \\$HOME \\`x\\` \\\\\"", Args{{"a \"quoted\" $HOME `x` \\"}}},
        {"player --rate=100%%", Args{{"player", "--rate=100%"}}},
        {"player --file=%f.bak", Args{{"player", "--file=.bak"}}},
        {"player %i %c %k", Args{{"player"}}},
        {"player %d %D %n %N %v %m", Args{{"player"}}},
        {"  player\t \t--a  ", Args{{"player", "--a"}}},
        // The program never meets a shell: its words stay words.
        {"player ; rm -rf ~ $(id) `id` | cat", Args{{"player", ";", "rm", "-rf", "~", "$(id)", "`id`", "|", "cat"}}},
        {"", Args{std::vector<std::string>{}}},
        {"\"unterminated", std::nullopt},
        {"player %z", std::nullopt},
        {"player 100%", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopEntry::execArguments(c.exec), c.expected) << c.exec;
    // An unknown escape "\q" keeps its backslash, and a lone trailing backslash is kept too.
    EXPECT_EQ(DesktopEntry::unescapedStringValue("a\\sb\\nc\\td\\re\\\\f\\qg\\"), "a b\nc\td\re\\f\\qg\\");
}

TEST(DesktopEntryTest, ReadsTheMainGroupAndTellsWhyAnEntryCannotStart) {
    // The Exec in the action group is outside the main group, so it is ignored and raises no
    // repeated-Exec error.
    const auto entry = DesktopEntry::parse("# a comment\n"
                                           "[Desktop Entry]\n"
                                           "Type=Application\n"
                                           "Name=Spotify\n"
                                           "Name[pt_BR]=Spotify\n"
                                           "Exec=spotify %U\n"
                                           "\n"
                                           "[Desktop Action Pause]\n"
                                           "Exec=spotify --pause\n");
    ASSERT_TRUE(entry.hasValue());
    EXPECT_EQ(entry->type, "Application");
    EXPECT_EQ(entry->exec, "spotify %U");
    EXPECT_EQ(entry->launchArguments().value(), std::vector<std::string>{"spotify"});

    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"Type=Application\nExec=x\n", "sem grupo [Desktop Entry]"},
        {"[Desktop Entry\nType=Application\n", "cabeçalho de grupo malformado"},
        {"[Desktop Entry]\nType=Application\ngarbage\n", "linha sem \"=\""},
        {"[Desktop Entry]\nExec=a\nExec=b\n", "chave Exec repetida"},
        {"[Desktop Entry]\nType=Application\n[Desktop Entry]\n", "grupo [Desktop Entry] repetido"},
    };
    for (const Case& c : cases) {
        const auto parsed = DesktopEntry::parse(c.text);
        ASSERT_FALSE(parsed.hasValue()) << c.text;
        EXPECT_EQ(parsed.error(), c.error);
    }
    // Each case here must parse, since value() is taken before launchArguments().
    const auto launch = [](const char* text) { return DesktopEntry::parse(text).value().launchArguments(); };
    EXPECT_EQ(launch("[Desktop Entry]\nType=Link\nExec=x\n").error(), "não é um aplicativo (Type=Link)");
    EXPECT_EQ(launch("[Desktop Entry]\nType=Application\nHidden=true\nExec=x\n").error(),
              "entrada oculta (Hidden=true)");
    EXPECT_EQ(launch("[Desktop Entry]\nType=Application\nExec=\"x\n").error(), "Exec malformado");
    EXPECT_EQ(launch("[Desktop Entry]\nType=Application\n").error(), "Exec vazio");
    EXPECT_EQ(launch("[Desktop Entry]\nType=Application\nExec=%U\n").error(), "Exec vazio");
    // The CRLF endings are trimmed. "\s" is undone in the string round, and its blank then splits
    // the command-line round into two arguments.
    EXPECT_EQ(launch("[Desktop Entry]\r\nType=Application\r\nExec=vlc\\s--x\r\n").value(),
              (std::vector<std::string>{"vlc", "--x"}));
    // One byte over the cap is refused before any line is read.
    EXPECT_FALSE(DesktopEntry::parse(std::string(DesktopEntry::maxFileSize + 1, 'x')).hasValue());
}

TEST(DesktopEntryTest, OnlyPlainIdsNameAFile) {
    for (const char* ok : {"spotify", "com.spotify.Client", "org.videolan.vlc", "mpv", "firefox-esr", "a_b"}) {
        EXPECT_TRUE(DesktopEntry::isValidID(ok)) << ok;
    }
    // Path pieces, blanks, control characters, a non-ASCII byte and ";" all fail.
    for (const char* bad : {"", ".hidden", "../spotify", "a/b", "a b", "x\n",
                            "spot\xc3\xad"
                            "fy",
                            "a;b"}) {
        EXPECT_FALSE(DesktopEntry::isValidID(bad)) << bad;
    }
    // 256 bytes is one over the 255 limit.
    EXPECT_FALSE(DesktopEntry::isValidID(std::string(256, 'a')));
}

TEST(DesktopEntryTest, FileNamesOfAnApplicationID) {
    EXPECT_EQ(DesktopEntry::fileNames("org.gnome.Nautilus"),
              (std::vector<std::string>{"org.gnome.Nautilus.desktop", "org.gnome.nautilus.desktop"}));
    EXPECT_EQ(DesktopEntry::fileNames("firefox"), std::vector<std::string>{"firefox.desktop"});
    // "a\nb" fails for its control character, the others for "/" or a leading ".".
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
    // "pt_PT.UTF-8@euro" falls back to Name[pt]. "de_DE" finds neither form and gets the plain
    // Name, as do "C" and an empty locale.
    EXPECT_EQ(DesktopEntry::name(entry, "pt_BR.UTF-8"), "Arquivos");
    EXPECT_EQ(DesktopEntry::name(entry, "pt_PT.UTF-8@euro"), "Ficheiros");
    EXPECT_EQ(DesktopEntry::name(entry, "de_DE.UTF-8"), "Files");
    EXPECT_EQ(DesktopEntry::name(entry, "C"), "Files");
    EXPECT_EQ(DesktopEntry::name(entry, ""), "Files");
}

TEST(DesktopEntryTest, WhatGivesNoName) {
    // The cases cover blanks around "=" and a trailing CR, a duplicate Name where the first wins,
    // a Name before the group, Hidden after Name, NoDisplay still naming, a blank name, invalid
    // UTF-8, malformed keys and empty text.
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
    // None of these texts has Name[pt_BR], so every case falls back to the plain Name.
    for (const auto& c : cases) EXPECT_EQ(DesktopEntry::name(c.text, "pt_BR"), c.name) << c.text;
}

}  // namespace
}  // namespace kelo
