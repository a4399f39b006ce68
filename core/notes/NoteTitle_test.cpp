#include "core/notes/NoteTitle.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

struct TitleCase {
    std::string input;
    std::string expected;
};

std::string repeatedText(std::string_view piece, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += piece;
    return out;
}

TEST(NoteTitleTest, Derive) {
    const std::vector<TitleCase> cases = {
        {"# Título\ntexto", "Título"},
        {"\n\n   - [ ] tarefa", "[ ] tarefa"},
        {"---\n* * *\nOlá", "Olá"},
        {"#hashtag", "hashtag"},
        {"-5 graus", "5 graus"},
        {"> > citação", "citação"},
        {"## Seção #2", "Seção #2"},  // marks inside the line stay
        {"+\t item", "item"},
        {"  \n \n\t", "Sem título"},
        {"", "Sem título"},
        {"#\u0301 x", "#\u0301 x"},  // a mark with an accent is another character
        // Lines end at CR LF and at a lone CR as at LF.
        {"# Título\r\ntexto\r\n", "Título"},
        {"\r\n\r\n  Olá  \r\nmundo", "Olá"},
        {"\rOlá\rmundo", "Olá"},
        {"Olá\u2028mundo", "Olá\u2028mundo"},  // other separators do not end a line
    };
    for (const TitleCase& c : cases) EXPECT_EQ(NoteTitle::derive(c.input), c.expected) << c.input;
}

TEST(NoteTitleTest, DeriveKeepsEightyCharacters) {
    EXPECT_EQ(NoteTitle::derive(std::string(200, 'x') + "\nresto"), std::string(80, 'x'));
    // Characters, not bytes: decomposed accents count once.
    EXPECT_EQ(NoteTitle::derive(repeatedText("e\u0301", 100)), repeatedText("e\u0301", 80));
}

TEST(NoteTitleTest, Preview) {
    const std::vector<TitleCase> cases = {
        {"Título\n\nlinha 1\n  linha 2  ", "linha 1 linha 2"},
        {"# A\n- item", "- item"},
        {"uma linha", ""},
        {"", ""},
        {"---\nsegunda", "segunda"},  // the first line is skipped even when it gives no title
        {"Título\r\nlinha 1\r\n\r\nlinha 2\r\n", "linha 1 linha 2"},
        {"T\rb\rc", "b c"},
        {"T\r\n\t\r\n  \r\n", ""},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(NoteTitle::preview(c.input, 120), c.expected) << c.input;
}

TEST(NoteTitleTest, PreviewLimit) {
    EXPECT_EQ(NoteTitle::preview("T\n" + std::string(200, 'x'), 120), std::string(120, 'x'));
    // Collecting stops once the limit is reached.
    EXPECT_EQ(NoteTitle::preview("T\n" + std::string(120, 'x') + "\nmais", 120), std::string(120, 'x'));
    EXPECT_EQ(NoteTitle::preview("T\n" + std::string(119, 'x') + "\nmais", 120), std::string(119, 'x') + " ");
    EXPECT_EQ(NoteTitle::preview("T\n" + repeatedText("e\u0301", 130), 120), repeatedText("e\u0301", 120));
    EXPECT_EQ(NoteTitle::preview("T\nabc\ndef", 5), "abc d");
}

TEST(NoteTitleTest, Lines) {
    const std::vector<std::string_view> expected = {"a", "b", "c", " ", "d"};
    EXPECT_EQ(NoteTitle::lines("a\r\nb\rc\n\n \n\r\nd\n"), expected);
    EXPECT_TRUE(NoteTitle::lines("\r\n\n\r").empty());
}

}  // namespace
}  // namespace kelo
