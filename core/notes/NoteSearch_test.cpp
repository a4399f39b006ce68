/*
 * Tests the search in four ways. A table of queries runs through both filter overloads against
 * five sample notes. Blank queries keep every note. The fold cache refolds notes whose date or
 * size changed and drops notes that left the list. The terms function splits and folds a query.
 */
#include "core/notes/NoteSearch.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

NoteSummary note(std::string fileName, std::string title, std::optional<std::string> text, double seconds = 1) {
    NoteSummary n;
    n.fileName = std::move(fileName);
    n.title = std::move(title);
    n.text = std::move(text);
    n.modified = *dateFromSecondsSince1970(seconds);
    return n;
}

std::vector<std::string> names(const std::vector<NoteSummary>& notes) {
    std::vector<std::string> out;
    for (const NoteSummary& n : notes) out.push_back(n.fileName);
    return out;
}

// The large note has no text, so only its preview is searched; "grande editar" matching it
// exercises that path.
std::vector<NoteSummary> sampleNotes() {
    NoteSummary large = note("grande.md", "grande", std::nullopt);
    large.preview = "arquivo grande demais para editar aqui";
    large.tooLarge = true;
    return {
        note("cafe.md", "Café", "Café\ncom leite"),
        note("reuniao.md", "Reunião", "Reunião de segunda\nPauta: orçamento"),
        note("pauta.md", "Pauta solta", "Pauta solta\nsem encontro"),
        note("acoes.md", "AÇÕES", "AÇÕES\nmercado"),
        large,
    };
}

TEST(NoteSearchTest, Filter) {
    // The cases cover case and accent folding, words split between title and text, repeated
    // spaces, and a line feed that stays inside one term, so "leite\ncafe" matches nothing.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"cafe", {"cafe.md"}},
        {"CAFÉ", {"cafe.md"}},
        {"reuniao pauta", {"reuniao.md"}},
        {"  pauta   ", {"reuniao.md", "pauta.md"}},
        {"acoes", {"acoes.md"}},
        {"ações mercado", {"acoes.md"}},
        {"grande editar", {"grande.md"}},
        {"leite\ncafe", {}},  // only spaces separate terms
        {"nada", {}},
    };
    const auto notes = sampleNotes();
    // One cache is shared by all the cases, so later queries reuse the haystacks folded by earlier
    // ones.
    NoteSearch::FoldCache cache;
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(names(NoteSearch::filter(notes, query)), expected) << query;
        EXPECT_EQ(names(NoteSearch::filter(notes, query, cache)), expected) << query;
    }
}

TEST(NoteSearchTest, BlankQueryKeepsEverything) {
    const auto notes = sampleNotes();
    EXPECT_EQ(NoteSearch::filter(notes, "  "), notes);
    EXPECT_EQ(NoteSearch::filter(notes, ""), notes);
    NoteSearch::FoldCache cache;
    EXPECT_EQ(NoteSearch::matchingIndices(notes, " ", cache), (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

TEST(NoteSearchTest, TheCacheFollowsSavedTextAndForgetsRemovedNotes) {
    auto notes = sampleNotes();
    NoteSearch::FoldCache cache;
    EXPECT_EQ(names(NoteSearch::filter(notes, "cafe", cache)), std::vector<std::string>{"cafe.md"});
    // After one pass the cache holds an entry for each of the five notes.
    EXPECT_EQ(cache.size(), notes.size());

    // A save changes the text and the date: the note is folded again.
    notes[1].text = "Reunião\ncafé da manhã";
    notes[1].modified = *dateFromSecondsSince1970(2);
    EXPECT_EQ(names(NoteSearch::filter(notes, "cafe", cache)), (std::vector<std::string>{"cafe.md", "reuniao.md"}));
    // The same date but another size (a file rewritten within the clock's tick) is caught too.
    notes[1].text = "Reunião\nchá";
    // The date is the same as the previous save's, so only the changed body size triggers the
    // refold.
    notes[1].modified = *dateFromSecondsSince1970(2);
    EXPECT_EQ(names(NoteSearch::filter(notes, "cafe", cache)), std::vector<std::string>{"cafe.md"});

    notes.erase(notes.begin() + 2, notes.end());
    // Two notes are left, so the five entries exceed them and this pass sweeps the three unused
    // ones.
    NoteSearch::filter(notes, "x", cache);
    EXPECT_EQ(cache.size(), 2u);
}

TEST(NoteSearchTest, Terms) {
    EXPECT_EQ(NoteSearch::terms("  Reunião   PAUTA "), (std::vector<std::string>{"reuniao", "pauta"}));
    EXPECT_TRUE(NoteSearch::terms("   ").empty());
}

}  // namespace
}  // namespace kelo
