/*
 * Checks the clipboard summary and storage texts against exact expected strings. summaryEntry
 * builds items in which only the content and the pin flag vary. The tests cover each storage
 * label, the precedence in stateText and the per-kind item counts. They also check the full
 * diagnostic line with and without its optional parts, and each log line.
 */
#include "core/clipboard/ClipboardSummary.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// itemsPart reads only the content and isPinned. The id, date, optional fields and origin are
// fixed values that the summary never reads.
ClipboardItem summaryEntry(ClipboardContent content, bool pinned = false) {
    return ClipboardItem(UUID::random(), std::move(content), Date{}, std::nullopt, std::nullopt, pinned,
                         ClipboardOrigin::copy);
}

TEST(ClipboardStorageStatusTest, Labels) {
    EXPECT_EQ(ClipboardStorageStatus::memoryOnly("sem chave").label(), "SÓ na memória (sem chave)");
    EXPECT_EQ(ClipboardStorageStatus::recoveredFromUnreadable("corrompido").label(),
              "cifrado; arquivo antigo ilegível guardado à parte (corrompido)");
    EXPECT_EQ(ClipboardStorageStatus::inactive().label(), "desligado");
    EXPECT_EQ(ClipboardStorageStatus::encrypted().label(), "cifrado (AES-GCM) no disco");
}

// The flags are set in an order that proves precedence: inactive beats everything, recording off
// beats paused, and paused beats recording.
TEST(ClipboardSummaryTest, StateIsTheFirstThatHolds) {
    ClipboardSummaryInput input;
    EXPECT_EQ(ClipboardSummary::stateText(input), "módulo desligado");
    input.isActive = true;
    input.paused = true;
    // paused is true here, but recording is still off, so the waiting text wins.
    EXPECT_EQ(ClipboardSummary::stateText(input), "gravação desligada (aguardando 'Ativar histórico')");
    input.recordingEnabled = true;
    EXPECT_EQ(ClipboardSummary::stateText(input), "PAUSADO");
    input.paused = false;
    EXPECT_EQ(ClipboardSummary::stateText(input), "gravando");
}

TEST(ClipboardSummaryTest, ItemKinds) {
    // With an empty vector there are no kinds, so no "; " breakdown follows the pinned count.
    EXPECT_EQ(ClipboardSummary::itemsPart({}), "itens: 0 (fixados 0)");
    const std::vector<ClipboardItem> items = {summaryEntry(ClipboardContent::text("a"), true),
                                              summaryEntry(ClipboardContent::text("b")), summaryEntry(ClipboardContent::text("c")),
                                              summaryEntry(ClipboardContent::text("https://kelo.app")),
                                              summaryEntry(ClipboardContent::files({"/x"}))};
    // Five entries with one pinned. The https text is counted as "link" rather than "texto", and
    // the kinds print in alphabetical order.
    EXPECT_EQ(ClipboardSummary::itemsPart(items), "itens: 5 (fixados 1; arquivos 1, link 1, texto 3)");
}

TEST(ClipboardSummaryTest, WholeLine) {
    ClipboardSummaryInput input;
    input.isActive = true;
    input.recordingEnabled = true;
    input.monitorRunning = true;
    input.retentionLine = "retenção=7 dias";
    input.ignoredAppCount = 12;
    input.storage = ClipboardStorageStatus::encrypted();
    input.capturedCount = 3;
    input.captureSummary = "capturas: desligada (…)";
    // The fields left at their defaults show up here: a 10 MB limit, both paste flags printed as
    // negative, the empty ignored counts printed as "0", and no error part.
    EXPECT_EQ(ClipboardSummary::line(input, {}),
              "gravando; monitor: ativo; itens: 0 (fixados 0); retenção=7 dias; limite por item: 10 MB; apps "
              "ignorados: 12; armazenamento: cifrado (AES-GCM) no disco; gravados nesta sessão: 3; ignorados nesta "
              "sessão: 0; colar ao clicar: não; Acessibilidade (colar): não liberada; capturas: desligada (…)");
    // The counts are given out of order. The expected text below shows them printed in map key
    // order.
    input.ignoredCounts = {{"tipo sensível/temporário", 2}, {"app ignorado", 1}, {"pausado", 4}};
    input.lastStorageError = std::string(ClipboardSummary::saveFailedError);
    input.accessibilityGranted = true;
    const auto line = ClipboardSummary::line(input, {});
    EXPECT_NE(line.find("; ignorados nesta sessão: app ignorado 1, pausado 4, tipo sensível/temporário 2; "),
              std::string::npos);
    EXPECT_NE(line.find("Acessibilidade (colar): liberada"), std::string::npos);
    // ends_with confirms that the error is appended as the very last part.
    EXPECT_TRUE(line.ends_with("; último erro: falha ao gravar o histórico"));
}

TEST(ClipboardSummaryTest, LogLines) {
    EXPECT_EQ(ClipboardSummary::activatedLogLine(false), "módulo ligado (gravação: não)");
    EXPECT_EQ(ClipboardSummary::purgeLogLine(7, 3), "retenção=7 dias, purgados=3");
    // The reason replaces any count, so the output shows 0 followed by the reason.
    EXPECT_EQ(ClipboardSummary::purgeLogLine(30, 0, std::string("relógio do computador antes de 2025; purga adiada")),
              "retenção=30 dias, purgados=0 (relógio do computador antes de 2025; purga adiada)");
    EXPECT_EQ(ClipboardSummary::clearLogLine(4, false), "limpar tudo: 4 itens removidos (fixados incluídos: não)");
    EXPECT_EQ(ClipboardSummary::clearLogLine(5, true), "limpar tudo: 5 itens removidos (fixados incluídos: sim)");
}

}  // namespace
}  // namespace kelo
