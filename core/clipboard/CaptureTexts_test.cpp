/*
 * Tests the capture texts: the size limit and on-switch at their edges, status and log lines
 * including a clock read in two time zones, the consent text's content and paragraph count, and
 * the diagnostic summary built from a partly filled record.
 */
#include "core/clipboard/CaptureTexts.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// The limit is inclusive: 50,000,000 bytes is readable and one byte more is not. A missing or
// negative size is also refused.
TEST(CaptureTextsTest, LimitsAndSwitch) {
    EXPECT_TRUE(CaptureTexts::screenshotReadable(50000000));
    EXPECT_FALSE(CaptureTexts::screenshotReadable(50000001));
    EXPECT_FALSE(CaptureTexts::screenshotReadable(std::nullopt));
    EXPECT_FALSE(CaptureTexts::screenshotReadable(-1));
    EXPECT_EQ(CaptureTexts::statusScreenshotUnreadable,
              "não consegui ler o print (grande demais ou formato não suportado)");
    EXPECT_TRUE(CaptureTexts::isEnabled(true, true));
    EXPECT_FALSE(CaptureTexts::isEnabled(true, false));
    EXPECT_TRUE(CaptureTexts::copiedAsIs("Screenshot.PNG"));
    EXPECT_FALSE(CaptureTexts::copiedAsIs("Screenshot.jpg"));
}

TEST(CaptureTextsTest, StatusAndLogLines) {
    EXPECT_EQ(CaptureTexts::statusWatching(1), "observando (1 arquivos já existentes serão ignorados)");
    // The same instant reads 14:05:09 in UTC and three hours earlier in São Paulo.
    const Date at = Date{} + std::chrono::seconds(1714572309);  // 2024-05-01 14:05:09 UTC
    EXPECT_EQ(CaptureTexts::statusCopied(CaptureKind::screenshot, at, "UTC"), "última: print copiado às 14:05:09");
    EXPECT_EQ(CaptureTexts::statusCopied(CaptureKind::recording, at, "America/Sao_Paulo"),
              "última: gravação copiada às 11:05:09");
    EXPECT_EQ(CaptureTexts::logWatching("~/Imagens (do sistema)"), "observando a pasta (~/Imagens (do sistema))");
    EXPECT_EQ(CaptureTexts::logScreenshotCopied(1234), "print copiado para o clipboard (1234 bytes)");
}

// Checks that the consent text inserts the folder path, names no other system, explains the Linux
// folder permission and ends with the history origins.
TEST(CaptureTextsTest, ConsentNamesThisSystem) {
    const auto text = CaptureTexts::consentInformativeText("/home/ana/Imagens/Screenshots");
    EXPECT_TRUE(text.starts_with("O Kelo vai olhar a pasta onde o sistema salva as capturas (agora: "
                                 "/home/ana/Imagens/Screenshots) e, quando"));
    EXPECT_EQ(text.find("macOS"), std::string::npos);
    EXPECT_EQ(text.find("Mac"), std::string::npos);
    EXPECT_EQ(text.find("Privacidade"), std::string::npos);
    EXPECT_NE(text.find("basta que a pasta possa ser lida pelo seu usuário"), std::string::npos);
    EXPECT_TRUE(text.ends_with("(origem \"print\" ou \"gravação\")."));
    std::size_t paragraphs = 1;
    // Paragraphs are counted as one more than the number of "\n\n" separators, searching on past
    // each one.
    for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at + 2)) ++paragraphs;
    EXPECT_EQ(paragraphs, 4u);
}

// `copiedRecordings` is left at its default and shows as "gravações 0"; the status shows the text
// of statusOff.
TEST(CaptureTextsTest, Summary) {
    CaptureTexts::WatcherSummary summary;
    summary.enabled = true;
    summary.consentGiven = true;
    summary.watching = false;
    summary.folderText = "~/Imagens (do sistema)";
    summary.copiedScreenshots = 2;
    summary.failures = 1;
    summary.status = std::string(CaptureTexts::statusOff);
    EXPECT_EQ(CaptureTexts::diagnosticSummary(summary),
              "capturas: ligada (consentimento: sim; observando: não; pasta: ~/Imagens (do sistema); prints 2, "
              "gravações 0, falhas 1; estado: desligado)");
}

}  // namespace
}  // namespace kelo
