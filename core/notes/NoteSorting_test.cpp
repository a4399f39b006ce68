/*
 * Tests both sort orders. The date order puts the newest first and breaks ties by title, then file
 * name. The title order ignores case and accents. File names are compared after composition, and
 * notes that are otherwise equal keep their order.
 */
#include "core/notes/NoteSorting.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

NoteSummary note(std::string fileName, std::string title, double seconds) {
    return NoteSummary{std::move(fileName), std::move(title), "", *dateFromSecondsSince1970(seconds), "", false};
}

std::vector<std::string> sortedNames(const std::vector<NoteSummary>& notes) {
    std::vector<std::string> out;
    for (const NoteSummary& n : notes) out.push_back(n.fileName);
    return out;
}

TEST(NoteSortingTest, NewestFirstThenTitleThenFileName) {
    const std::vector<NoteSummary> notes = {
        note("velha.md", "Velha", 100), note("bola.md", "bola", 500),   note("Arvore.md", "Árvore", 500),
        note("Beta.md", "Beta", 500),   note("alpha.md", "alpha", 500), note("nota.md", "nota", 300),
        note("Nota.md", "Nota", 300),   note("nova.md", "Nova", 900),
    };
    // Four notes share the date 500, and their folded titles alpha, arvore, beta and bola order
    // them. "Nota" and "nota" tie on title and split by file name, with "N" before "n".
    const std::vector<std::string> expected = {"nova.md", "alpha.md", "Arvore.md", "Beta.md",
                                               "bola.md", "Nota.md",  "nota.md",   "velha.md"};
    EXPECT_EQ(sortedNames(NoteSorting::sorted(notes, NoteSortOrder::modifiedNewestFirst)), expected);
}

TEST(NoteSortingTest, TitleAscendingIgnoresCaseAndAccents) {
    const std::vector<NoteSummary> notes = {
        note("z.md", "zebra", 900),  note("b.md", "bola", 100), note("a2.md", "Árvore", 300),
        note("a1.md", "arvore", 50), note("c.md", "Ça va", 10), note("B.md", "Bola", 100),
    };
    // a1 and a2 have equal folded titles and order by file name; "Ça va" sorts between bola and
    // zebra because its title folds to start with c.
    const std::vector<std::string> expected = {"a1.md", "a2.md", "B.md", "b.md", "c.md", "z.md"};
    EXPECT_EQ(sortedNames(NoteSorting::sorted(notes, NoteSortOrder::titleAscending)), expected);
}

TEST(NoteSortingTest, FileNamesCompareComposed) {
    // The decomposed "é" sorts where the composed one would, after "f" in code-point order.
    const std::vector<NoteSummary> notes = {note("e\u0301.md", "x", 1), note("f.md", "x", 1), note("e.md", "x", 1)};
    // With the titles equal, the decomposed name compares as the composed "é", whose code point is
    // above "f", so it lands last.
    const std::vector<std::string> expected = {"e.md", "f.md", "e\u0301.md"};
    EXPECT_EQ(sortedNames(NoteSorting::sorted(notes, NoteSortOrder::titleAscending)), expected);
}

TEST(NoteSortingTest, StableForEqualEntries) {
    NoteSummary first = note("a.md", "a", 1);
    NoteSummary second = first;
    second.preview = "segunda";
    // The two notes have equal keys, and stable_sort keeps the input order, so the one without a
    // preview stays first.
    const auto sorted = NoteSorting::sorted({first, second}, NoteSortOrder::modifiedNewestFirst);
    EXPECT_EQ(sorted[0].preview, "");
    EXPECT_EQ(sorted[1].preview, "segunda");
    EXPECT_TRUE(NoteSorting::sorted({}, NoteSortOrder::titleAscending).empty());
}

}  // namespace
}  // namespace kelo
