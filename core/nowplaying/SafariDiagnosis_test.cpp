/*
 * Tests the diagnosis on states built from a fully working base with one or two fields changed. It
 * checks the ranking, every text, the four flags, the reset command's filtering, the steps, the
 * report layout and the self-test text. Several tests pair oneOfEach with an expected table by
 * index, so both lists must follow the Problem::Kind order.
 */
#include "core/nowplaying/SafariDiagnosis.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Strings.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kelo {
namespace {

using Problem = SafariDiagnosis::Problem;
using Kind = SafariDiagnosis::Problem::Kind;

// Switched on, Safari open, the permission granted and JavaScript working.
SafariDiagnosis runningAllowed() {
    // Each fixture starts here and breaks one thing, so the problem found is the check that thing
    // fails, not an earlier one.
    SafariDiagnosis d;
    d.optInEnabled = true;
    d.safariRunning = true;
    d.automation = AutomationState::allowed();
    d.javascript = SafariJSState::ok();
    return d;
}

// Takes the diagnosis by value, applies the change to that copy and returns it, so a shared base
// such as on or open stays untouched.
template <typename Change>
SafariDiagnosis with(SafariDiagnosis d, Change change) {
    change(d);
    return d;
}

// Pairs a diagnosis with the toString name its problem must have.
struct Named {
    const char* name;
    SafariDiagnosis diagnosis;
};

// One diagnosis per problem, in the order of the problem list.
std::vector<Named> oneOfEach() {
    // Indexes follow Problem::Kind, so the flag, banner and step tables line up by position.
    // all[7] is denied and all[8] is blocked JavaScript.
    return {
        {"automationUnknown", with(runningAllowed(), [](auto& d) { d.automation = AutomationState::unknown(-1712); })},
        {"scriptError", with(runningAllowed(), [](auto& d) { d.currentErrorCode = -1712; })},
        {"noAllowedTabs", with(runningAllowed(),
                               [](auto& d) {
                                   // tabsOnAllowedHosts stays 0, so after a scan the five read
                                   // tabs yield noAllowedTabs(5).
                                   d.scannedAtLeastOnce = true;
                                   d.tabsRead = 5;
                               })},
        {"nothingPlaying", with(runningAllowed(), [](auto& d) { d.tabsOnAllowedHosts = 2; })},
        {"optInOff", SafariDiagnosis()},
        {"safariClosed", with(SafariDiagnosis(), [](auto& d) { d.optInEnabled = true; })},
        {"automationNeverAsked", with(runningAllowed(), [](auto& d) { d.automation = AutomationState::notAsked(); })},
        {"automationDenied", with(runningAllowed(), [](auto& d) { d.automation = AutomationState::denied(); })},
        {"javascriptBlocked", with(runningAllowed(), [](auto& d) { d.javascript = SafariJSState::blocked(8, "x"); })},
        {"working", with(runningAllowed(), [](auto& d) { d.sourcesListed = 1; })},
    };
}

// Each case isolates one rung of the ranking, either by setting two conflicting fields or by
// starting from a base that stops at an earlier check.
TEST(SafariDiagnosisTest, Problem) {
    struct Case {
        const char* name;
        SafariDiagnosis diagnosis;
        Problem expected;
    };
    // on stops at safariClosed and open gets one step further. The permission is unset in both.
    SafariDiagnosis on;
    on.optInEnabled = true;
    SafariDiagnosis open = on;
    open.safariRunning = true;
    const Case cases[] = {
        {"fresh", SafariDiagnosis(), Problem::of(Kind::optInOff)},
        {"on", on, Problem::of(Kind::safariClosed)},
        // no scan yet: nothing playing, not "no allowed tabs"
        {"open", open, Problem::nothingPlaying(0)},
        {"closed wins over everything", with(on, [](auto& d) { d.automation = AutomationState::denied(); }),
         Problem::of(Kind::safariClosed)},
        {"not running by the permission check",
         with(open, [](auto& d) { d.automation = AutomationState::appNotRunning(); }), Problem::of(Kind::safariClosed)},
        {"unknown status", with(open, [](auto& d) { d.automation = AutomationState::unknown(-50); }),
         Problem::automationUnknown(-50)},
        {"never asked", with(open, [](auto& d) { d.automation = AutomationState::notAsked(); }),
         Problem::of(Kind::automationNeverAsked)},
        {"denied ranks above a blocked JavaScript",
         with(open,
              [](auto& d) {
                  // Both a denied permission and blocked JavaScript; the permission is checked
                  // first.
                  d.automation = AutomationState::denied();
                  d.javascript = SafariJSState::blocked(8, "m");
              }),
         Problem::of(Kind::automationDenied)},
        {"blocked ranks above listed sources",
         with(runningAllowed(),
              [](auto& d) {
                  // Blocked JavaScript hides even three listed sources, because working is the
                  // last check.
                  d.javascript = SafariJSState::blocked(8, "m");
                  d.sourcesListed = 3;
              }),
         Problem::of(Kind::javascriptBlocked)},
        {"read error", with(runningAllowed(), [](auto& d) { d.javascript = SafariJSState::error(-1712, "t"); }),
         Problem::scriptError(-1712)},
        {"current error with JavaScript ok", with(runningAllowed(), [](auto& d) { d.currentErrorCode = -1712; }),
         Problem::scriptError(-1712)},
        {"the last error alone is history",
         with(runningAllowed(),
              [](auto& d) {
                  // Only the current error ranks. A past error alongside a listed source still
                  // gives working.
                  d.lastErrorCode = -1712;
                  d.sourcesListed = 1;
              }),
         Problem::of(Kind::working)},
        {"no allowed tabs after a scan",
         with(runningAllowed(),
              [](auto& d) {
                  d.scannedAtLeastOnce = true;
                  d.tabsRead = 5;
              }),
         Problem::noAllowedTabs(5)},
        {"allowed tabs, none listed",
         with(runningAllowed(),
              [](auto& d) {
                  // With allowed tabs present the scan flag no longer matters, and the count goes
                  // into nothingPlaying.
                  d.scannedAtLeastOnce = true;
                  d.tabsOnAllowedHosts = 3;
              }),
         Problem::nothingPlaying(3)},
        {"listed", with(runningAllowed(), [](auto& d) { d.sourcesListed = 2; }), Problem::of(Kind::working)},
        {"listed without a known permission", with(open, [](auto& d) { d.sourcesListed = 2; }),
         Problem::of(Kind::working)},
    };
    for (const auto& c : cases) {
        const Problem p = c.diagnosis.problem();
        // Names the case plus the kind and value found, so a failure shows which rung matched.
        EXPECT_EQ(p, c.expected) << c.name << ": " << toString(p.kind) << " " << p.value;
    }
}

// Walks the ten fixtures once, checking four things: the name, the banner, the music tab variant
// that hides only the blocked-JavaScript banner, and that the settings note exists in exactly that
// case.
TEST(SafariDiagnosisTest, BannersAndNotes) {
    const std::vector<std::optional<std::string>> banners{
        "Safari: não consegui checar a Automação (código -1712).",
        "Safari: erro -1712 ao falar com o Safari.",
        "Safari: ligado, mas nenhuma aba de site permitido (5 aba(s) lida(s)). Veja a lista em Ajustes > Música > "
        "Avançado.",
        "Safari: ligado, nenhuma aba tocando (2 aba(s) em sites permitidos).",
        "Leitura por abas do Safari: desligada (opcional) — Ajustes > Música > Avançado.",
        "Safari: fechado — abra o Safari e tente de novo (o Kelo não abre sozinho).",
        "Safari: falta permitir a Automação para o Kelo.",
        "Safari: Automação NEGADA (-1743) — o macOS não pergunta de novo.",
        "Safari: o Safari bloqueou JavaScript de Apple Events — ligue no menu Desenvolvedor.",
        std::nullopt,
    };
    const auto all = oneOfEach();
    // Guards the index pairing: a kind added without a banner entry fails here instead of
    // comparing mismatched rows.
    ASSERT_EQ(all.size(), banners.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& d = all[i].diagnosis;
        EXPECT_EQ(toString(d.problem().kind), all[i].name);
        EXPECT_EQ(d.bannerText(), banners[i]) << all[i].name;
        const bool blocked = d.problem().kind == Kind::javascriptBlocked;
        EXPECT_EQ(d.musicTabBannerText(), blocked ? std::nullopt : banners[i]) << all[i].name;
        EXPECT_EQ(d.settingsNote().has_value(), blocked) << all[i].name;
    }
    // Index 8 is the blocked-JavaScript fixture, the one case with a note to compare in full.
    EXPECT_EQ(all[8].diagnosis.settingsNote(),
              "JavaScript de Apple Events está desligado no Safari; o player segue pelo controle do sistema.");
}

TEST(SafariDiagnosisTest, Flags) {
    struct Flags {
        bool needsAction, canRequest, paneButton, resetCommand;
        bool operator==(const Flags&) const = default;
    };
    // Rows follow Problem::Kind order; the columns are needsAction, canRequest, paneButton and
    // resetCommand. Only automationDenied turns on the reset command, and it leaves canRequest
    // off.
    const std::vector<Flags> expected{
        {true, true, true, false},  // automationUnknown
        {true, true, false, false},  // scriptError
        {false, false, false, false},  // noAllowedTabs
        {false, false, false, false},  // nothingPlaying
        {false, false, false, false},  // optInOff
        {true, false, false, false},  // safariClosed
        {true, true, true, false},  // automationNeverAsked
        {true, false, true, true},  // automationDenied
        {true, false, false, false},  // javascriptBlocked
        {false, false, false, false},  // working
    };
    const auto all = oneOfEach();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto& d = all[i].diagnosis;
        const Flags flags{d.bannerNeedsAction(), d.canRequestAutomation(), d.showsAutomationPaneButton(),
                          d.showsResetCommand()};
        EXPECT_EQ(flags, expected[i]) << all[i].name;
    }
}

// An identifier is accepted only as a whole: 120 letters pass and 121 do not. Any blank, quote,
// shell sign, line break, underscore or non-ASCII letter gives the placeholder.
TEST(SafariDiagnosisTest, ResetCommandKeepsOutsideCharactersOut) {
    const std::string placeholder = "tccutil reset AppleEvents <bundle id do Kelo>";
    struct Case {
        std::string bundleID;
        std::string command;
    };
    const Case cases[] = {
        {"app.kelo.Kelo", "tccutil reset AppleEvents app.kelo.Kelo"},
        {"A-1.b", "tccutil reset AppleEvents A-1.b"},
        {std::string(120, 'a'), "tccutil reset AppleEvents " + std::string(120, 'a')},
        {std::string(121, 'a'), placeholder},
        {"", placeholder},
        {"app kelo", placeholder},
        {"app.kelo\"", placeholder},
        {"app.kelo'", placeholder},
        {"app.kelo;rm -rf ~", placeholder},
        {"app.kelo$(id)", placeholder},
        {"app.kelo\n", placeholder},
        {"app.kelo_x", placeholder},
        {"app.kel\u043E", placeholder},  // a Cyrillic look-alike letter
    };
    for (const auto& c : cases) EXPECT_EQ(SafariDiagnosis::resetCommand(c.bundleID), c.command) << c.bundleID;
}

// Each problem's steps are compared in full. Entries taken from setupSteps are read from the
// returned list, so the two stay in step.
TEST(SafariDiagnosisTest, StepsForEachProblem) {
    const auto setup = SafariDiagnosis::setupSteps();
    // stepsForProblem reads setup entries 0 and 2 by position, so the count is checked before they
    // are used.
    ASSERT_EQ(setup.size(), 3u);
    EXPECT_EQ(setup[1], "2. Ajustes do Sistema > Privacidade e Segurança > Automação > Kelo > ligar Safari.");
    const std::string automation =
        R"(Toque em "Permitir Safari" e responda ao aviso do macOS. Se não aparecer aviso: Ajustes do Sistema > )"
        R"(Privacidade e Segurança > Automação > Kelo > ligar Safari.)";
    const std::vector<std::vector<std::string>> expected{
        {automation},
        {R"(Abra o Safari, tente "Testar Safari agora" e copie o diagnóstico se persistir.)"},
        {"Abra um site da lista (ex.: YouTube) numa aba do Safari, ou acrescente o site em Ajustes > Música > "
         "Avançado."},
        {"Dê play num vídeo/áudio de um site da lista, numa aba do Safari."},
        {setup[0]},
        {R"(Abra o Safari e toque em "Testar Safari agora" (o Kelo nunca abre o Safari sozinho).)"},
        {automation},
        {"Ajustes do Sistema > Privacidade e Segurança > Automação > Kelo > ligar Safari.",
         "Se o Kelo não estiver na lista: no Terminal, tccutil reset AppleEvents app.kelo.Kelo (zera as permissões "
         "de Automação do Kelo) e tente de novo."},
        {setup[2]},
        {},
    };
    const auto all = oneOfEach();
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].diagnosis.stepsForProblem("app.kelo.Kelo"), expected[i]) << all[i].name;
    }
    // An identifier with a blank and a semicolon puts the placeholder into the denied case's
    // second step instead.
    EXPECT_NE(all[7].diagnosis.stepsForProblem("bad id;")[1].find("<bundle id do Kelo>"), std::string::npos);
}

// Covers the defaults of an empty diagnosis, the labels once set, and how messages are flattened
// and cut.
TEST(SafariDiagnosisTest, JavaScriptAndAutomationTexts) {
    SafariDiagnosis d;
    EXPECT_EQ(d.javascriptText(), "não testado (precisa de uma aba de site permitido)");
    EXPECT_EQ(d.automationText(), "não verificada");
    d.javascript = SafariJSState::ok();
    d.automation = AutomationState::denied();
    EXPECT_EQ(d.javascriptText(), "ok (o Safari deixou rodar JavaScript)");
    EXPECT_EQ(d.automationText(), AutomationState::denied().label());
    // The CR and the LF each become a blank, so the two words end up two blanks apart.
    d.javascript = SafariJSState::error(-1712, "tempo\r\nesgotado");
    EXPECT_EQ(d.javascriptText(), "erro (código -1712): tempo  esgotado");

    // 400 characters with line breaks: one line of 300 and "…".
    std::string message;
    // Each piece ends with a line break and pairs a precomposed letter with a combining mark. The
    // text therefore spans many lines and mixes precomposed and combined letters.
    for (int i = 0; i < 40; ++i) message += "linha \u00E9\u0301\u00E7\n";  // 10 characters each
    d.javascript = SafariJSState::blocked(8, message);
    const std::string text = d.javascriptText();
    const std::string prefix = "BLOQUEADO (código 8): ";
    ASSERT_EQ(text.substr(0, prefix.size()), prefix);
    const std::string shown = text.substr(prefix.size());
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    // 301 shown characters: the 300 kept plus the ellipsis that ends the text.
    EXPECT_EQ(text::graphemeCount(shown), 301u);
    EXPECT_EQ(text::graphemeSuffix(shown, 1), "\u2026");
}

// Fills every counter and both times, then compares the whole report, so the order and wording of
// all nine lines are fixed here.
TEST(SafariDiagnosisTest, ReportLines) {
    SafariDiagnosis d = runningAllowed();
    d.windows = 2;
    d.tabsRead = 7;
    d.tabsOnAllowedHosts = 3;
    d.tabsScanned = 3;
    d.tabsPlaying = 1;
    d.sourcesListed = 2;
    // 2027-01-15 13:14:15 UTC is 10:14:15 in São Paulo.
    const Date when{std::chrono::seconds(1'800'018'855)};
    d.lastScanAt = when;
    d.lastErrorCode = -1712;
    d.lastErrorMessage = "Safari got an error:\nAppleEvent timed out.";
    // A minute before the scan, so the error time prints as 10:13:15.
    d.lastErrorAt = when - std::chrono::seconds(60);
    const std::vector<std::string> expected{
        "Opt-in (Ajustes > Música > Avançado): LIGADO",
        "Safari aberto: sim",
        "Automação do Safari: " + AutomationState::allowed().label(),
        "JavaScript de Apple Events: ok (o Safari deixou rodar JavaScript)",
        "Janelas: 2; abas lidas: 7; em sites permitidos: 3 (lidas por JS: 3)",
        "Abas com mídia tocando: 1; fontes do Safari na lista: 2",
        "Último erro: código -1712: Safari got an error: AppleEvent timed out. (às 10:13:15)",
        "Última varredura: 10:14:15",
        "Linux: o Safari não existe aqui; os navegadores chegam ao Kelo pelo leitor do Now Playing do sistema "
        "(MPRIS).",
    };
    EXPECT_EQ(d.reportLines("America/Sao_Paulo"), expected);

    // A fresh diagnosis shows every default text. Lines are read by position: 6 for the error and
    // 7 for the scan.
    const auto fresh = SafariDiagnosis().reportLines("UTC");
    EXPECT_EQ(fresh[0], "Opt-in (Ajustes > Música > Avançado): desligado (padrão)");
    EXPECT_EQ(fresh[1], "Safari aberto: não");
    EXPECT_EQ(fresh[2], "Automação do Safari: não verificada");
    EXPECT_EQ(fresh[6], "Último erro: nenhum");
    EXPECT_EQ(fresh[7], "Última varredura: nunca");

    SafariDiagnosis noMessage;
    noMessage.lastErrorCode = 3;
    // An error code with no message and no time still fills the line, using both fallbacks.
    EXPECT_EQ(noMessage.reportLines("UTC")[6], "Último erro: código 3: sem mensagem (às nunca)");
}

// Rebuilds the expected text from the other public methods, so this test checks only how
// testResultText assembles them.
TEST(SafariDiagnosisTest, TestResultText) {
    SafariDiagnosis working = runningAllowed();
    working.sourcesListed = 2;
    const auto report = working.reportLines("UTC");
    // Working has a listed source and no steps, so the OK line comes first and no steps header
    // follows.
    EXPECT_EQ(working.testResultText("app.kelo.Kelo", "UTC"),
              "Safari OK: 2 aba(s) com mídia na lista.\n" + text::join(report, "\n"));

    SafariDiagnosis denied = with(runningAllowed(), [](auto& d) { d.automation = AutomationState::denied(); });
    const std::string text = denied.testResultText("app.kelo.Kelo", "UTC");
    // The denied case does get the steps header, followed by both of its steps.
    std::vector<std::string> lines{*denied.bannerText()};
    for (const auto& line : denied.reportLines("UTC")) lines.push_back(line);
    lines.emplace_back("O que fazer:");
    for (const auto& step : denied.stepsForProblem("app.kelo.Kelo")) lines.push_back(step);
    EXPECT_EQ(text, text::join(lines, "\n"));
    // Lines are joined without a final break.
    EXPECT_NE(text.back(), '\n');
}

}  // namespace
}  // namespace kelo
