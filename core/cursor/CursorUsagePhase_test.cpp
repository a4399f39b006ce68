/*
 * Checks that the phase names round-trip, that the resolver keeps its order of precedence, and
 * that the consent page texts match fixed strings. The precedence test is a table whose rows also
 * satisfy later rules, so only the earlier rule winning gives the expected phase. The text test
 * pins paragraphs 0, 2 and 3 word for word and ties the fallback to the session's login URL.
 */
#include "core/cursor/CursorUsagePhase.hpp"

#include "core/cursor/CursorSession.hpp"
#include "core/cursor/CursorWarningText.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(CursorUsagePhaseTest, StoredByCaseName) {
    const char* names[] = {"disabled", "needsConsent", "needsLogin", "loading", "ready", "unreadable"};
    // The name list is indexed in the array's order, so reordering allCursorUsagePhases without
    // updating this list fails here.
    for (std::size_t i = 0; i < allCursorUsagePhases.size(); ++i) {
        EXPECT_EQ(toString(allCursorUsagePhases[i]), names[i]);
        EXPECT_EQ(cursorUsagePhaseFromString(names[i]), allCursorUsagePhases[i]);
    }
    // Matching is exact: a different case, a trailing blank and unknown words all give nothing.
    for (const char* other : {"", "Ready", "ready ", "failed"})
        EXPECT_FALSE(cursorUsagePhaseFromString(other)) << other;
}

TEST(CursorUsagePhaseTest, FirstMatchWins) {
    CursorUsage usage;
    usage.membership = "pro";
    // Settings that pass both the feature and consent checks; the table shows that a second field
    // of 0 or 2 falls to needsConsent instead.
    const CursorSettings ready{true, 1, 15};
    const auto failure = CursorReadFailure::http(500);
    struct Row {
        const char* what;
        CursorSettings settings;
        bool hasCookie;
        bool loading;
        std::optional<CursorUsage> usage;
        std::optional<CursorReadFailure> failure;
        CursorUsagePhase phase;
    };
    // Rows such as the first and fourth keep loading on and a failure set, so a resolver that
    // checked those earlier would return a later phase.
    const Row rows[] = {
        {"feature off, everything else set", {false, 1, 15}, true, true, usage, failure, CursorUsagePhase::disabled},
        {"no consent", {true, 0, 15}, true, false, usage, std::nullopt, CursorUsagePhase::needsConsent},
        {"a later consent version", {true, 2, 15}, true, false, usage, std::nullopt, CursorUsagePhase::needsConsent},
        {"no cookie", ready, false, true, usage, failure, CursorUsagePhase::needsLogin},
        {"loading with a failure set", ready, true, true, std::nullopt, failure, CursorUsagePhase::loading},
        {"a failure over a held record", ready, true, false, usage, failure, CursorUsagePhase::unreadable},
        {"no reading yet", ready, true, false, std::nullopt, std::nullopt, CursorUsagePhase::unreadable},
        {"a record", ready, true, false, usage, std::nullopt, CursorUsagePhase::ready},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CursorPhaseResolver::phase(row.settings, row.hasCookie, row.loading, row.usage, row.failure),
                  row.phase)
            << row.what;
    }
}

TEST(CursorUsagePhaseTest, WarningTexts) {
    EXPECT_EQ(CursorWarningText::title, "Uso do Cursor (experimental, com risco)");
    const auto paragraphs = CursorWarningText::paragraphs();
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(paragraphs[0],
              "O Cursor não tem API pública para ver o uso do seu plano. Este recurso usa um endereço interno e não "
              "documentado (cursor.com/api/usage-summary) com o cookie de sessão do SEU login no site do Cursor.");
    EXPECT_EQ(paragraphs[2],
              "Pode quebrar a qualquer momento, sem aviso. Quando não der para ler, o Kelo mostra \"Não consegui ler\" "
              "e o motivo, nunca um número inventado.");
    EXPECT_EQ(paragraphs[3],
              "Você faz o login no site oficial do Cursor, numa janela do próprio Kelo. O Kelo nunca vê sua senha e "
              "nunca lê cookies de outros apps ou do navegador. O cookie de sessão fica só no chaveiro (Secret "
              "Service). A única rede usada é cursor.com. Nada é enviado a mais ninguém.");
    EXPECT_EQ(CursorWarningText::checkbox, "Entendi o risco, inclusive o possível bloqueio da conta.");
    EXPECT_EQ(CursorWarningText::confirmButton, "Continuar e permitir o login");
    // Compared against the session's URL rather than a literal, so a change of login address needs
    // no change here.
    EXPECT_EQ(CursorWarningText::officialFallback(), CursorSession::loginURL());
}

}  // namespace
}  // namespace kelo
