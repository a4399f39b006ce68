/*
 * Pins the report's exact text in three cases: a full layout with every list filled, the
 * placeholders an empty DiagnosticsInfo produces, and each branch of the SDK line.
 */
#include "core/diagnostics/DiagnosticsReport.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(DiagnosticsReportTest, FullLayout) {
    // Fields are set in declaration order, so reordering DiagnosticsInfo's members would shift
    // every value here.
    DiagnosticsInfo info{
        "0.1.0 (42)",
        "Debian GNU/Linux 12 (bookworm); kernel 6.1.0",
        "x86_64",
        {"DP-1 1920x1080", "Pílula: diagnóstico por tela", "DP-1: pílula"},
        "global=automatic, abre por hover",
        {{"Acessibilidade", "concedida"}, {"Pasta", "não verificável sem tentar acessar"}},
        {{"Início", "ligado; Home: 3 atalho(s) ativo(s)"}, {"Música", "ligado; tocando\nCapa (último clique): nenhum"}},
        {"2026-01-01 10:00:00 [app] Kelo iniciado"},
        {"2026-01-01 10:00:01 [login] ERRO falhou"},
        {{"Mission Control", {"estado: fechado"}}, {"Aparência", {"Abas: ..."}}},
    };
    // The module value that holds a line feed shows that text after the break starts at the
    // margin, without the list prefix.
    EXPECT_EQ(DiagnosticsReport::render(info),
              "Kelo — diagnóstico\n"
              "(gerado no seu computador, copiado só por você; sem títulos de eventos, sem clipboard, sem tokens)\n"
              "\n"
              "Versão do app: 0.1.0 (42)\n"
              "Linux: Debian GNU/Linux 12 (bookworm); kernel 6.1.0\n"
              "Arquitetura: x86_64\n"
              "Modo da casca: global=automatic, abre por hover\n"
              "\n"
              "Telas:\n"
              "  - DP-1 1920x1080\n"
              "  - Pílula: diagnóstico por tela\n"
              "  - DP-1: pílula\n"
              "\n"
              "Permissões:\n"
              "  - Acessibilidade: concedida\n"
              "  - Pasta: não verificável sem tentar acessar\n"
              "\n"
              "Módulos:\n"
              "  - Início: ligado; Home: 3 atalho(s) ativo(s)\n"
              "  - Música: ligado; tocando\n"
              "Capa (último clique): nenhum\n"
              "\n"
              "Mission Control:\n"
              "  - estado: fechado\n"
              "\n"
              "Aparência:\n"
              "  - Abas: ...\n"
              "\n"
              "Erros recentes (1):\n"
              "  2026-01-01 10:00:01 [login] ERRO falhou\n"
              "\n"
              "Log recente (1 linhas):\n"
              "  2026-01-01 10:00:00 [app] Kelo iniciado");
}

TEST(DiagnosticsReportTest, EmptyListsHaveTheirPlaceholders) {
    // Empty screens and errors get their placeholders, empty permissions and modules leave only
    // their headings, and the log count reads 0.
    const std::string text = DiagnosticsReport::render(DiagnosticsInfo{});
    EXPECT_NE(
        text.find("\nTelas:\n  (nenhuma informada)\n\nPermissões:\n\nMódulos:\n\nErros recentes (0):\n  (nenhum)\n"
                  "\nLog recente (0 linhas):"),
        std::string::npos)
        << text;
    // Nothing follows the last heading, because no trailing line feed is added.
    EXPECT_TRUE(text.ends_with("Log recente (0 linhas):"));
}

TEST(DiagnosticsReportTest, SDKText) {
    // Any non-empty text without "$(" passes through after the prefix.
    EXPECT_EQ(DiagnosticsReport::sdkText("Qt 6.4.2"), "SDK: Qt 6.4.2");
    const std::string missing = "SDK: desconhecido (rode make build de novo para gravar o SDK)";
    EXPECT_EQ(DiagnosticsReport::sdkText(std::nullopt), missing);
    EXPECT_EQ(DiagnosticsReport::sdkText(""), missing);
    // A variable left unexpanded by the build counts as missing.
    EXPECT_EQ(DiagnosticsReport::sdkText("$(SDK_NAME)"), missing);
}

}  // namespace
}  // namespace kelo
