/*
 * Tests for the settings search: how text is folded into words, how entries are scored over the
 * catalog and over a hand-built list, how pasted and odd queries behave, whether the catalog is
 * consistent, and whether it holds up on first use from several threads. Results are compared as
 * ordered (id, score) pairs, so one check covers both ranking and exact numbers. The catalog cases
 * depend on the catalog's current titles, keywords and order. Moving or retitling an entry changes
 * the expected scores, because the score subtracts the entry's catalog index.
 */
#include "core/settings/KeloSettingsSearch.hpp"

#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <utility>

namespace kelo {
namespace {

using ID = KeloSettingsOptionID;
using Ranked = std::vector<std::pair<ID, std::int64_t>>;

// Turns each match into an (id, score) pair in the order search returns them, so a single
// EXPECT_EQ catches a wrong rank as well as a wrong score.
Ranked ranked(std::string_view query) {
    Ranked out;
    for (const KeloSettingsMatch& m : KeloSettingsSearch::search(query)) out.emplace_back(m.entry.id, m.score);
    return out;
}

// The zero-width space and control character rows pin down that only real blanks split words;
// every other character stays inside its word.
TEST(KeloSearchTextTest, NormalizeFoldsCaseDiacriticsWidthAndBlanks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Módulos", "modulos"},
        {"AÇÃO", "acao"},
        {"\uFF34\uFF25\uFF2C\uFF21 cheia", "tela cheia"},  // full-width capitals
        {"(telas)", "(telas)"},  // punctuation stays
        {"abrir/fechar", "abrir/fechar"},
        {"  Tela\u00A0\u00A0cheia\t\n\u2003 ", "tela cheia"},  // NBSP, tab, line break, em space
        {"\u00A0\u00A0 \u3000", ""},  // blanks of every kind only
        {"", ""},
        {"Mu\u0301sica", "musica"},  // a decomposed accent
        {"te\u200Bla", "te\u200Bla"},  // a zero-width space is not white space
        {"a\x01"
         "b",
         "a\x01"
         "b"},  // nor is a control character
    };
    // The raw input is streamed into the failure message so the failing row can be found.
    for (const auto& [in, out] : cases) EXPECT_EQ(KeloSearchText::normalize(in), out) << in;
    EXPECT_EQ(KeloSearchText::tokens(" Tela\u00A0CHEIA (telas) "),
              (std::vector<std::string>{"tela", "cheia", "(telas)"}));
    EXPECT_TRUE(KeloSearchText::tokens(" \u00A0 ").empty());
}

// Expected values follow the rule sum × 1000 − catalog index. For «Tela cheia», hideFullScreen
// scores 100 for each of the two words: 200 × 1000 − 2 = 199998, so it sits at index 2. «letra»
// gives lyrics 100000 − 22 and lyricsSync, the next entry, 100000 − 23.
TEST(KeloSettingsSearchTest, CatalogSearchesScoreAsSpecified) {
    struct Case {
        const char* query;
        Ranked expected;
    };
    // «tela xyz» is empty because «xyz» scores 0 on every entry, and one word at 0 removes the
    // entry. The blank-only and empty queries have no words at all and also give nothing.
    const Case cases[] = {
        {"letra", {{ID::lyrics, 99978}, {ID::lyricsSync, 99977}}},
        {"Tela cheia", {{ID::hideFullScreen, 199998}}},
        {"tela",
         {{ID::hideFullScreen, 99998},
          {ID::splitByNotch, 99995},
          {ID::displayTarget, 59997},  // «(telas)»: inside the title, not at a word's start
          {ID::shellMode, 50000},
          {ID::clipboardCapture, 49985}}},
        {"MÚSICA",
         {{ID::lyrics, 99978},
          {ID::moduleList, 49989},
          {ID::coverTintPanel, 49988},
          {ID::coverTintPill, 49987},
          {ID::lyricsSync, 49977},
          {ID::felpo, 9996}}},
        // The group «Apps ignorados (gerenciadores de senha)» scores 20, below the keyword's 50.
        {"senha", {{ID::clipboardHistory, 49986}, {ID::clipboardIgnoredApps, 49983}}},
        {"tela xyz", {}},
        {"\u00A0\u00A0", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ranked(c.query), c.expected) << c.query;
}

// Two local entries let each field rule be checked without the catalog. shellMode is index 0 and
// openTrigger is index 1, so their scores end in 000 and 999.
TEST(KeloSettingsSearchTest, EachFieldScoresByItsRule) {
    const std::vector<KeloSettingsEntry> entries = {
        {ID::shellMode,
         KeloSettingsTab::general,
         "Casca",
         "Modo geral",
         "Uma frase sobre o painel.",
         {"passar o mouse", "barra do topo"}},
        {ID::openTrigger, KeloSettingsTab::music, "Grupo", "Outro", "", {"superficie"}},
    };
    // Same shape as ranked, but it searches the local entries instead of the catalog.
    const auto score = [&](std::string_view query) {
        Ranked out;
        for (const auto& m : KeloSettingsSearch::search(query, entries)) out.emplace_back(m.entry.id, m.score);
        return out;
    };
    EXPECT_EQ(score("geral"), (Ranked{{ID::shellMode, 100000}})) << "a title word";
    EXPECT_EQ(score("era"), (Ranked{{ID::shellMode, 60000}})) << "inside a title word";
    EXPECT_EQ(score("mouse"), (Ranked{{ID::shellMode, 50000}})) << "a word inside a keyword";
    // «perfi» is inside «superficie» but does not start it, so it scores 35: 35 × 1000 − 1 =
    // 34999.
    EXPECT_EQ(score("perfi"), (Ranked{{ID::openTrigger, 34999}})) << "inside a keyword";
    EXPECT_EQ(score("musica"), (Ranked{{ID::openTrigger, 19999}})) << "the location «grupo musica»";
    // The location is «casca geral» (group, then the tab title «Geral»). «casca» scores 20 there
    // and «geral» scores 100 as a title word, so (20 + 100) × 1000 − 0 = 120000.
    EXPECT_EQ(score("casca geral"), (Ranked{{ID::shellMode, 120000}})) << "location, then title";
    EXPECT_EQ(score("frase"), (Ranked{{ID::shellMode, 10000}})) << "the summary";
    // One letter is a word like any other: it begins «outro», it is only inside «modo geral».
    EXPECT_EQ(score("o"), (Ranked{{ID::openTrigger, 99999}, {ID::shellMode, 60000}}));
    EXPECT_EQ(score("frase xyz"), Ranked{}) << "a word nothing contains removes the entry";
}

// Long input must be handled word by word like short input. The pasted text repeats only «tela»
// and «cheia», so only hideFullScreen can contain every word.
TEST(KeloSettingsSearchTest, PastedAndOddQueriesFollowTheSameRules) {
    // Ten thousand characters of words and blanks: every word must match.
    std::string pasted;
    while (pasted.size() < 10000) pasted += "tela\u00A0cheia \t";
    EXPECT_EQ(ranked(pasted).size(), 1u);
    EXPECT_EQ(ranked(pasted).front().first, ID::hideFullScreen);
    // One 10000-character word that no field contains.
    std::string noise(10000, 'x');
    EXPECT_TRUE(ranked(noise).empty());
    // A zero-width space or a control character inside a word is part of it.
    EXPECT_TRUE(ranked("te\u200Bla").empty());
    EXPECT_TRUE(ranked("te\x01la").empty());
    // A leading zero-width space stays part of the first word, so nothing matches. The tab and
    // no-break space on the next line are blanks, so that query equals «tela» and gives the five
    // catalog results.
    EXPECT_EQ(ranked("\u200Btela").size(), 0u);
    EXPECT_EQ(ranked("\ttela\u00A0").size(), 5u);
    // Ill-formed bytes are read as replacement characters, never a crash.
    EXPECT_TRUE(ranked(std::string("tel\xff")).empty());
}

// Checks that the catalog and the option list agree one to one. There is one entry per option, it
// carries its own id, and no id repeats. Ids and tabs survive a round trip through their strings.
// Keywords come back unchanged from normalize.
TEST(KeloSettingsCatalogTest, EveryOptionHasOneEntryAndItsRawValue) {
    const auto& entries = KeloSettingsCatalog::entries();
    ASSERT_EQ(entries.size(), keloSettingsOptionCount);
    std::set<ID> seen;
    for (ID id : allKeloSettingsOptionIDs()) {
        const KeloSettingsEntry* entry = KeloSettingsCatalog::entry(id);
        ASSERT_NE(entry, nullptr) << toString(id);
        EXPECT_EQ(entry->id, id);
        EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(keloSettingsOptionIDFromString(toString(id)), id);
        for (const std::string& keyword : entry->keywords) {
            EXPECT_EQ(KeloSearchText::normalize(keyword), keyword) << "keywords are stored folded: " << keyword;
        }
    }
    EXPECT_EQ(toString(ID::clipboardIgnoredApps), "clipboardIgnoredApps");
    // Parsing ids from strings is case-sensitive.
    EXPECT_EQ(keloSettingsOptionIDFromString("ShellMode"), std::nullopt);
    // locationText puts the tab title first and then the group, joined by «›». That is the reverse
    // of the «group tab-title» order the search scores.
    EXPECT_EQ(entries.front().locationText(), "Geral \u203A Casca");
    EXPECT_EQ(KeloSettingsCatalog::entry(ID::notesFolder)->tab, KeloSettingsTab::clipboard);
    EXPECT_EQ(KeloSettingsCatalog::entry(ID::notesFolder)->locationText(), "Clipboard e Notas \u203A Notas");
    EXPECT_EQ(KeloSettingsCatalog::entry(ID::lyrics)->summary,
              "Envia título, artista, álbum e duração ao lrclib.net para achar a letra.");
    for (KeloSettingsTab tab : allKeloSettingsTabs) EXPECT_EQ(keloSettingsTabFromString(toString(tab)), tab);
    EXPECT_EQ(keloSettingsTabFromString("extras"), std::nullopt);
    EXPECT_EQ(title(KeloSettingsTab::clipboard), "Clipboard e Notas");
}

// Titles, summaries and groups must not name platform places. The padded «Mac» forms match it only
// as a separate word followed by a space, a period or a parenthesis. Keywords are compared whole
// and folded, so only the exact «finder» and «dock» are refused.
TEST(KeloSettingsCatalogTest, NoTextSendsTheUserToAMacPlace) {
    for (const KeloSettingsEntry& e : KeloSettingsCatalog::entries()) {
        for (const std::string& text : {e.title, e.summary, e.group}) {
            for (const char* word : {"Finder", "Dock", " Mac ", " Mac.", " Mac)", "⌘", "guia de permissões do macOS"}) {
                EXPECT_EQ(text.find(word), std::string::npos) << toString(e.id) << ": " << text;
            }
        }
        for (const std::string& keyword : e.keywords) {
            EXPECT_NE(keyword, "finder");
            EXPECT_NE(keyword, "dock");
        }
    }
}

// Eight threads start searching at once. Each writes only its own slot of found, and all are
// joined before any slot is read. Each must see the same five «tela» results as the single-thread
// case above.
TEST(KeloSettingsCatalogTest, FirstUseFromManyThreadsSeesOneCatalog) {
    std::vector<std::thread> threads;
    std::vector<std::size_t> found(8);
    for (std::size_t i = 0; i < found.size(); ++i) {
        threads.emplace_back([&found, i] { found[i] = KeloSettingsSearch::search("tela").size(); });
    }
    for (auto& t : threads) t.join();
    for (std::size_t n : found) EXPECT_EQ(n, 5u);
}

}  // namespace
}  // namespace kelo
