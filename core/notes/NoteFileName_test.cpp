#include "core/notes/NoteFileName.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <gtest/gtest.h>
#include <random>

namespace kelo {
namespace {

using namespace std::string_literals;

struct TextCase {
    std::string input;
    std::string expected;
};

std::string repeated(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(NoteFileNameTest, SafeStem) {
    const std::vector<TextCase> cases = {
        // Nothing usable.
        {"", "Sem título"},
        {"   ", "Sem título"},
        {"...", "Sem título"},
        {"\x01\x02\x7f", "Sem título"},
        {". . .", "Sem título"},
        // Forbidden characters become "-".
        {"Lista: compras?", "Lista- compras-"},
        {"a/b", "a-b"},
        {"a\\b", "a-b"},
        {"a*b", "a-b"},
        {"a|b", "a-b"},
        {"<\"x\">", "--x--"},
        // Blanks, line breaks and control characters: one space; edges trimmed.
        {"  Reunião \t\n semanal  ", "Reunião semanal"},
        {"a\0b"s, "a b"},
        {"a\r\nb", "a b"},
        {"a\rb", "a b"},
        {"a\u2028b", "a b"},
        {"a\u200Bb", "a b"},  // zero-width space is a format character
        // Other spaces are kept.
        {"a\u00A0b", "a\u00A0b"},
        // Dots: never at the edges, one for each run.
        {".config.", "config"},
        {"Ideias... novas", "Ideias. novas"},
        {"a..b", "a.b"},
        {"v1.2.3", "v1.2.3"},
        // A forbidden character carrying an accent is still forbidden.
        {"a/\u0301b", "a-b"},
        {"x:\u0308", "x-"},
        // Composed first: both spellings of "é" give the same stem.
        {"Cafe\u0301", "Café"},
        {"Café", "Café"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(NoteFileName::safeStem(c.input), c.expected) << c.input;
}

TEST(NoteFileNameTest, SafeStemLimits) {
    EXPECT_EQ(NoteFileName::safeStem(std::string(100, 'x')), std::string(80, 'x'));
    // 80 euro signs are 240 bytes: 66 fit in 200.
    EXPECT_EQ(NoteFileName::safeStem(repeated("€", 80)), repeated("€", 66));
    // Cut to 80 characters, then the space or dot left at the end goes too.
    EXPECT_EQ(NoteFileName::safeStem(std::string(79, 'a') + " bcd"), std::string(79, 'a'));
    EXPECT_EQ(NoteFileName::safeStem(std::string(79, 'a') + ".bcd"), std::string(79, 'a'));
    // Characters are grapheme clusters: a family emoji is one, and is never split.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string flags = repeated("\U0001F1E7\U0001F1F7", 90);
    const std::string stem = NoteFileName::safeStem(flags);
    EXPECT_EQ(text::graphemeCount(stem), 25u);  // 8 bytes each: 25 fit in 200
    EXPECT_EQ(stem, repeated("\U0001F1E7\U0001F1F7", 25));
    // The joiner inside a family is a format character, so the family reads as a space.
    EXPECT_EQ(NoteFileName::safeStem("a" + family + "b"), "a b");
}

// Whatever the title, its stem makes a file name the folder accepts.
TEST(NoteFileNameTest, EveryStemMakesASafeName) {
    const std::vector<std::string> pieces = {
        "a",
        "Z",
        "é",
        "e\u0301",
        ".",
        "..",
        " ",
        "  ",
        "\t",
        "\n",
        "\r",
        "\r\n",
        "/",
        "\\",
        ":",
        "*",
        "?",
        "\"",
        "<",
        ">",
        "|",
        "\0"s,
        "\u0600",
        "\u200D",
        "\u0301",
        "\u00A0",
        "\u2028",
        "\x7f",
        "\xff",
        "\xc3",
        "#",
        "-",
        "€",
        "İ",
        "ß",
        "ﬁ",
        "\U0001F1E7\U0001F1F7",
        "\U0001F468\u200D\U0001F469",
        "~",
        "md",
        ".md",
        ".MD",
        "漢字",
    };
    std::mt19937 random(20260504);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 140);
    for (int round = 0; round < 4000; ++round) {
        std::string title;
        for (int n = length(random); n > 0; --n) title += pieces[pick(random)];
        const std::string stem = NoteFileName::safeStem(title);
        const std::string name = NoteFileName::fileName(stem);
        ASSERT_TRUE(NoteFileName::isSafe(name)) << "title bytes: " << title.size() << " stem: " << stem;
        ASSERT_LE(text::graphemeCount(stem), NoteFileName::maxStemCharacters);
        ASSERT_LE(stem.size(), NoteFileName::maxStemBytes);
        ASSERT_EQ(NoteFileName::stem(name), stem);
        // A number added to dodge a taken name still gives a safe name.
        ASSERT_TRUE(NoteFileName::isSafe(NoteFileName::fileName(NoteFileName::unique(stem, {name}))));
    }
}

TEST(NoteFileNameTest, IsSafe) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a.md", true},
        {"Nota.MD", true},
        {"Nota.mD", true},
        {"Ideias. novas.md", true},
        {"Reunião semanal.md", true},
        {"", false},
        {".md", false},
        {".oculta.md", false},
        {"a..b.md", false},
        {"a..md", false},
        {"a:b.md", false},
        {"a/b.md", false},
        {"../x.md", false},
        {"a\\b.md", false},
        {"a\0b.md"s, false},
        {"nota.txt", false},
        {"nota", false},
        {"nota.md.txt", false},
        {"\xff.md", false},  // not UTF-8
        {std::string(252, 'x') + ".md", true},
        {std::string(253, 'x') + ".md", false},
    };
    for (const auto& [name, safe] : cases) EXPECT_EQ(NoteFileName::isSafe(name), safe) << name;
}

TEST(NoteFileNameTest, Unique) {
    EXPECT_EQ(NoteFileName::unique("Nota", {"nota.md", "Nota 2.md"}), "Nota 3");
    EXPECT_EQ(NoteFileName::unique("Nota", {}), "Nota");
    EXPECT_EQ(NoteFileName::unique("Nota", {"Nota.MD"}), "Nota 2");
    EXPECT_EQ(NoteFileName::unique("Nota", {"Nota 2.md"}), "Nota");
    // Another spelling of the same accents is the same name to the user.
    EXPECT_EQ(NoteFileName::unique("Café", {"Cafe\u0301.md"}), "Café 2");
    EXPECT_EQ(NoteFileName::unique("Cafe\u0301", {"CAFÉ.md"}), "Cafe\u0301 2");
    // Hidden entries and folders count as taken names too.
    EXPECT_EQ(NoteFileName::unique(".x", {".x.md"}), ".x 2");
}

TEST(NoteFileNameTest, StemAndFileName) {
    EXPECT_EQ(NoteFileName::stem("Compras.MD"), "Compras");
    EXPECT_EQ(NoteFileName::stem("Compras.md"), "Compras");
    EXPECT_EQ(NoteFileName::stem("leia-me.txt"), "leia-me.txt");
    EXPECT_EQ(NoteFileName::stem("md"), "md");
    EXPECT_EQ(NoteFileName::fileName("Compras"), "Compras.md");
}

TEST(NoteFileNameTest, ConflictStem) {
    EXPECT_EQ(NoteFileName::conflictStem("Compras"), "Compras (conflito)");
    // A long name made by another program still leaves room for the suffix.
    const std::string longStem = NoteFileName::conflictStem(std::string(252, 'x'));
    EXPECT_EQ(longStem, std::string(200, 'x') + " (conflito)");
    EXPECT_TRUE(NoteFileName::isSafe(NoteFileName::fileName(longStem)));
    EXPECT_TRUE(NoteFileName::isSafe(NoteFileName::fileName(NoteFileName::conflictStem(repeated("é", 126) + "."))));
}

TEST(NoteFileNameTest, RecoveryFileName) {
    const Date when = *dateFromSecondsSince1970(1777899845);  // 2026-05-04 13:04:05 UTC
    EXPECT_EQ(NoteFileName::recoveryFileName("Compras.md", when, "UTC"), "Compras (recuperada 2026-05-04 13-04-05).md");
    EXPECT_EQ(NoteFileName::recoveryFileName("Compras.md", when, "America/Sao_Paulo"),
              "Compras (recuperada 2026-05-04 10-04-05).md");
    for (const std::string& name : {"../x.md"s, std::string(252, 'y') + ".md", ""s, ".oculta.md"s}) {
        const std::string recovery = NoteFileName::recoveryFileName(name, when, "UTC");
        EXPECT_TRUE(NoteFileName::isSafe(recovery)) << recovery;
    }
}

}  // namespace
}  // namespace kelo
