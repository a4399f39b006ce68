#include "core/slack/SlackAXReport.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelo {
namespace {

using Lines = std::vector<std::string>;
using namespace std::chrono;

// 2026-03-14 17:05:09 UTC.
const Date kCheckedAt = sys_days{year{2026} / March / 14} + hours{17} + minutes{5} + seconds{9};

SlackAXReportContext copyAt(std::string path, AppLocation location) {
    SlackAXReportContext context;
    context.bundlePath = std::move(path);
    context.bundleID = "app.kelo.Kelo";
    context.location = location;
    return context;
}

SlackAXReportContext buildFolderCopy() {
    SlackAXReportContext context = copyAt("/home/ana/src/kelo/build/bin/kelo", AppLocation::buildFolder);
    context.signingError = "não consegui rodar o codesign: No such file or directory";
    return context;
}

SlackAXFacts refusedSubscription() {
    SlackAXFacts facts;
    facts.trusted = facts.trustedWithOptions = facts.dockProcessFound = true;
    facts.dockChildrenError = -25211;
    facts.slackRunning = true;
    return facts;
}

SlackAXFacts readCount() {
    SlackAXFacts facts;
    facts.trusted = facts.trustedWithOptions = facts.dockProcessFound = true;
    facts.dockChildrenError = 0;
    facts.dockChildrenCount = 2;
    facts.listFound = true;
    facts.listCount = 1;
    facts.itemCount = 2;
    facts.slackRunning = facts.slackItemFound = true;
    facts.slackMatchedBy = "bundle";
    facts.statusLabelError = 0;
    facts.statusLabelValue = "12";
    facts.dockItemNames = {"Thunderbird [org.mozilla.Thunderbird]", "Slack [slack]"};
    return facts;
}

TEST(SlackAXReportTest, GoldenFullReportFromABuildFolder) {
    const Lines expected = {
        "Verificado às 14:05:09",
        "Kelo em: /home/ana/src/kelo/build/bin/kelo (pasta de build do projeto)",
        "Bundle id: app.kelo.Kelo",
        "Assinatura: não consegui ler (não consegui rodar o codesign: No such file or directory)",
        "[OK] 1. Barramento de sessão (D-Bus): conectado=sim; confirmado=sim",
        "[OK] 2. Serviço do barramento (org.freedesktop.DBus): respondeu (pid ?)",
        "[FALHOU] 3. Inscrição nos contadores (LauncherEntry): AXError -25211 (apiDisabled)",
        "[pulado] 4. Contadores vistos (Update): sem inscrição",
        "[pulado] 5. Entrada do Slack: sem contadores para procurar",
        "[pulado] 6. Selo (count): sem contador do Slack",
        "Veredito: O barramento de sessão está conectado, mas recusou a inscrição nos contadores (regra de acesso do "
        "barramento?).",
        "O que fazer: Abra o Kelo sempre de ~/.local/bin/kelo (para pôr uma cópia lá, na pasta do projeto: install "
        "-D -t ~/.local/bin build/bin/kelo build/bin/kelo-nowplaying-adapter). Abra-o de dentro da sua sessão "
        "gráfica, onde está o barramento de sessão (D-Bus), não por SSH nem por um serviço sem sessão. Se "
        "continuar, saia e entre de novo na sessão e depois reabra o Kelo. Atenção: este Kelo roda de uma pasta de "
        "build, que muda a cada compilação; o \"Abrir no login\" apontaria para ela. Use a cópia em "
        "~/.local/bin/kelo.",
    };
    EXPECT_EQ(SlackAXReport::render(refusedSubscription(), buildFolderCopy(), kCheckedAt, "America/Sao_Paulo"),
              expected);
}

TEST(SlackAXReportTest, GoldenSummaryWithAFailedStep) {
    SlackAXFacts facts = readCount();
    facts.statusLabelError = -25204;
    facts.statusLabelValue.reset();
    CodesignDetails signing;
    signing.identifier = "app.kelo.Kelo";
    signing.adhoc = true;
    signing.signature = "adhoc";
    SlackAXReportContext context = copyAt("/home/ana/Downloads/kelo", AppLocation::other);
    context.signing = signing;
    const Lines expected = {
        "Caminho: /home/ana/Downloads/kelo",
        "Bundle id: app.kelo.Kelo",
        "Assinatura: Identifier=app.kelo.Kelo; Authority=ad-hoc (sem identidade fixa); TeamIdentifier=(sem team); "
        "Signature=adhoc",
        "Este Kelo não está em ~/.local/bin nem em /usr/bin. Para o \"Abrir no login\" ficar estável, use "
        "~/.local/bin/kelo.",
        "Primeiro passo que falhou: [FALHOU] 6. Selo (count): AXError -25204 (cannotComplete)",
        "Veredito: Achei o contador do Slack, mas a leitura do selo falhou (isso NÃO é \"0 mensagens\").",
    };
    EXPECT_EQ(SlackAXReport::summary(facts, context), expected);
}

TEST(SlackAXReportTest, RenderFormatsTheTimeInTheGivenZone) {
    const auto first = [](const char* zone) {
        return SlackAXReport::render(readCount(), buildFolderCopy(), kCheckedAt, zone).front();
    };
    EXPECT_EQ(first("UTC"), "Verificado às 17:05:09");
    EXPECT_EQ(first("Asia/Kolkata"), "Verificado às 22:35:09");
    EXPECT_EQ(first("Pacific/Kiritimati"), "Verificado às 07:05:09");  // the next day, 24-hour clock
}

TEST(SlackAXReportTest, RenderOfAStableCopyThatReadTheBadge) {
    const SlackAXReportContext context = copyAt("/home/ana/.local/bin/kelo", AppLocation::stable);
    const Lines lines = SlackAXReport::render(readCount(), context, std::nullopt, "UTC");
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "Kelo em: /home/ana/.local/bin/kelo (caminho estável)");
    EXPECT_EQ(lines[8], "[OK] 6. Selo (count): valor bruto: 12 => 12 itens não lidos");
    EXPECT_EQ(lines.back(), "Veredito: Tudo certo: o selo do Slack foi lido.");
}

TEST(SlackAXReportTest, RenderWithoutASigningReason) {
    SlackAXReportContext context = buildFolderCopy();
    context.signingError.reset();
    const Lines lines = SlackAXReport::render(readCount(), context, std::nullopt, "UTC");
    EXPECT_EQ(lines[2], "Assinatura: não consegui ler (motivo desconhecido)");
    // A working badge gets no advice, even from a build folder.
    EXPECT_EQ(lines.back(), "Veredito: Tudo certo: o selo do Slack foi lido.");
}

TEST(SlackAXReportTest, SummaryOfAHealthyStableCopy) {
    const SlackAXReportContext context = copyAt("/usr/bin/kelo", AppLocation::stable);
    // Skipped steps are not failures.
    SlackAXFacts closed = readCount();
    closed.slackRunning = false;
    EXPECT_EQ(SlackAXReport::summary(closed, context),
              (Lines{"Caminho: /usr/bin/kelo", "Bundle id: app.kelo.Kelo", "Veredito: O Slack não está aberto."}));
}

}  // namespace
}  // namespace kelo
