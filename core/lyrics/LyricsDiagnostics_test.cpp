/*
 * Checks the diagnostics line against a table of lookups, and checks the label for every result
 * kind, including no result.
 */
#include "core/lyrics/LyricsDiagnostics.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Two recorded steps, one without a count or a note, used to check how steps are joined with " |
// ".
const std::vector<LookupStep> twoSteps = {
    {"/api/get [título, artista]", 404, std::nullopt, std::nullopt},
    {"/api/search [track_name, artist_name]", 200, 2, "candidato escolhido"},
};

TEST(LyricsDiagnosticsTest, Describe) {
    struct Case {
        bool enabled;
        std::optional<LyricsLookupResult> lookup;
        std::string line;
    };
    // This entry is first built as a memory-cache answer and then also marked as from disk, which
    // shows that the disk label wins.
    LyricsLookupResult fromDisk{LyricsResult::plain("x"), std::nullopt, {}, true};
    fromDisk.fromDisk = true;
    // The last two cases show the order of the parts: failure, then cache label, then steps. A
    // lookup that has steps never gets the "sem passos" note.
    const std::vector<Case> cases = {
        {false, LyricsLookupResult{}, "letras: desligadas (nenhuma consulta ao lrclib.net)"},
        {true, std::nullopt, "letras: ligadas; estado: carregando; nenhuma busca feita ainda"},
        {true, fromDisk, "letras: ligadas; estado: carregando; (resposta do cache em disco)"},
        {true, LyricsLookupResult{LyricsResult::notFound(), std::nullopt, {}, true},
         "letras: ligadas; estado: carregando; (resposta do cache em memória)"},
        {true, LyricsLookupResult{LyricsResult::notFound(), std::nullopt, {}, false},
         "letras: ligadas; estado: carregando; sem passos registrados"},
        {true, LyricsLookupResult{std::nullopt, LyricsFailure::timeout(), twoSteps, false},
         "letras: ligadas; estado: carregando; falha: timeout; busca: /api/get [título, artista] \u2192 HTTP 404 | "
         "/api/search [track_name, artist_name] \u2192 HTTP 200, 2 resultado(s), candidato escolhido"},
        {true, LyricsLookupResult{std::nullopt, LyricsFailure::serverError(503), twoSteps, true},
         "letras: ligadas; estado: carregando; falha: erro do servidor (HTTP 503); (resposta do cache em memória); "
         "busca: /api/get [título, artista] \u2192 HTTP 404 | "
         "/api/search [track_name, artist_name] \u2192 HTTP 200, 2 resultado(s), candidato escolhido"},
    };
    // Every case uses the same state label, so only the enabled flag and the lookup vary.
    for (const Case& c : cases) { EXPECT_EQ(LyricsDiagnostics::describe(c.enabled, "carregando", c.lookup), c.line); }
}

TEST(LyricsDiagnosticsLabelTest, Kind) {
    // An empty synced result still gets the synchronized label, because the label follows the kind
    // alone.
    EXPECT_EQ(LyricsDiagnosticsLabel::kind(LyricsResult::synced({})), "letra sincronizada");
    EXPECT_EQ(LyricsDiagnosticsLabel::kind(LyricsResult::plain("x")), "letra sem sincronia");
    EXPECT_EQ(LyricsDiagnosticsLabel::kind(LyricsResult::instrumental()), "instrumental");
    EXPECT_EQ(LyricsDiagnosticsLabel::kind(LyricsResult::notFound()), "sem letra");
    EXPECT_EQ(LyricsDiagnosticsLabel::kind(std::nullopt), "sem letra");
}

}  // namespace
}  // namespace kelo
