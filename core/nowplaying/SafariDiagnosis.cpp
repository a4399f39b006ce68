/*
 * Derives one ranked problem from the Safari source's recorded fields, and from that problem the
 * banner, the music tab banner, the settings note, four UI flags and the repair steps. The banner,
 * flag and step methods each call problem() afresh, so they agree as long as the fields do not
 * change between calls. reportLines prints the raw fields instead, and testResultText joins
 * banner, report and steps into one block.
 */
#include "core/nowplaying/SafariDiagnosis.hpp"

#include "core/app/PermissionGuideCatalog.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/text/DateText.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

namespace {

using Problem = SafariDiagnosis::Problem;
using ProblemKind = SafariDiagnosis::Problem::Kind;

std::string number(std::int64_t value) {
    return text::formatInteger(value);
}

// One line: line breaks become blanks, and past 300 characters it is cut with "…".
std::string cleanedMessage(std::string_view message) {
    return DiagnosticsLog::sanitize(message);
}

// Times print as hours:minutes:seconds in the given zone and Brazilian Portuguese locale. A
// missing time prints "nunca", so an error without a time reads "(às nunca)".
std::string clock(const std::optional<Date>& date, std::string_view timeZoneID) {
    if (!date) return "nunca";
    return text::formatDate(*date, "HH:mm:ss", timeZoneID, "pt_BR");
}

// Shared by the unknown-status and never-asked problems. The test file spells the same text out in
// full.
constexpr std::string_view kAutomationSteps =
    R"(Toque em "Permitir Safari" e responda ao aviso do macOS. Se não aparecer aviso: Ajustes do Sistema > )"
    R"(Privacidade e Segurança > Automação > Kelo > ligar Safari.)";

}  // namespace

// Names for logs and test messages, spelled exactly as the enumerators so the test can compare
// them with its fixture names.
std::string toString(SafariDiagnosis::Problem::Kind kind) {
    switch (kind) {
        case ProblemKind::automationUnknown:
            return "automationUnknown";
        case ProblemKind::scriptError:
            return "scriptError";
        case ProblemKind::noAllowedTabs:
            return "noAllowedTabs";
        case ProblemKind::nothingPlaying:
            return "nothingPlaying";
        case ProblemKind::optInOff:
            return "optInOff";
        case ProblemKind::safariClosed:
            return "safariClosed";
        case ProblemKind::automationNeverAsked:
            return "automationNeverAsked";
        case ProblemKind::automationDenied:
            return "automationDenied";
        case ProblemKind::javascriptBlocked:
            return "javascriptBlocked";
        case ProblemKind::working:
            return "working";
    }
    return "optInOff";
}

// Checks from most basic to most specific and returns the first that fails: opt-in, Safari
// running, permission, JavaScript, script errors, then tab counts. Example: everything on and
// allowed, no error, a scan with 5 tabs read and 0 on allowed hosts gives noAllowedTabs(5).
Problem SafariDiagnosis::problem() const {
    if (!optInEnabled) return Problem::of(ProblemKind::optInOff);
    if (!safariRunning) return Problem::of(ProblemKind::safariClosed);
    // An unset permission is skipped, not reported. Listed sources therefore still count as
    // working before the permission was ever checked.
    if (automation) {
        switch (automation->kind()) {
            case AutomationState::Kind::unknown:
                return Problem::automationUnknown(automation->unknownCode());
            case AutomationState::Kind::notAsked:
                return Problem::of(ProblemKind::automationNeverAsked);
            case AutomationState::Kind::appNotRunning:
                // The permission check can report Safari gone even while safariRunning is still
                // true. Both paths give safariClosed.
                return Problem::of(ProblemKind::safariClosed);
            case AutomationState::Kind::denied:
                return Problem::of(ProblemKind::automationDenied);
            case AutomationState::Kind::allowed:
                break;
        }
    }
    if (javascript.kind == SafariJSState::Kind::blocked) return Problem::of(ProblemKind::javascriptBlocked);
    // A failed read script's own code outranks the scan's current error. lastErrorCode never ranks
    // at all; it only appears in the report.
    if (javascript.kind == SafariJSState::Kind::error) return Problem::scriptError(javascript.code);
    if (currentErrorCode) return Problem::scriptError(*currentErrorCode);
    // Before the first scan, zero allowed tabs proves nothing. An unscanned state with no sources
    // therefore falls through to nothingPlaying(0).
    if (scannedAtLeastOnce && tabsOnAllowedHosts == 0) return Problem::noAllowedTabs(tabsRead);
    // Any listed source means working. Otherwise the allowed-tab count goes with nothingPlaying: 2
    // allowed tabs and no source gives nothingPlaying(2).
    if (sourcesListed != 0) return Problem::of(ProblemKind::working);
    return Problem::nothingPlaying(tabsOnAllowedHosts);
}

// Puts the problem's value into its sentence. For working there is no banner, and testResultText
// replaces that absence with its OK line.
std::optional<std::string> SafariDiagnosis::bannerText() const {
    const Problem p = problem();
    switch (p.kind) {
        case ProblemKind::automationUnknown:
            return "Safari: não consegui checar a Automação (código " + number(p.value) + ").";
        case ProblemKind::scriptError:
            return "Safari: erro " + number(p.value) + " ao falar com o Safari.";
        case ProblemKind::noAllowedTabs:
            return "Safari: ligado, mas nenhuma aba de site permitido (" + number(p.value) +
                   " aba(s) lida(s)). Veja a lista em Ajustes > Música > Avançado.";
        case ProblemKind::nothingPlaying:
            return "Safari: ligado, nenhuma aba tocando (" + number(p.value) + " aba(s) em sites permitidos).";
        case ProblemKind::optInOff:
            return "Leitura por abas do Safari: desligada (opcional) — Ajustes > Música > Avançado.";
        case ProblemKind::safariClosed:
            return "Safari: fechado — abra o Safari e tente de novo (o Kelo não abre sozinho).";
        case ProblemKind::automationNeverAsked:
            return "Safari: falta permitir a Automação para o Kelo.";
        case ProblemKind::automationDenied:
            // The denied code is written into the text rather than taken from value, which is 0
            // for this kind.
            return "Safari: Automação NEGADA (-1743) — o macOS não pergunta de novo.";
        case ProblemKind::javascriptBlocked:
            return "Safari: o Safari bloqueou JavaScript de Apple Events — ligue no menu Desenvolvedor.";
        case ProblemKind::working:
            return std::nullopt;
    }
    return std::nullopt;
}

// The blocked-JavaScript message moves from here to settingsNote. Every other kind passes the
// banner through unchanged, including the absent banner for working.
std::optional<std::string> SafariDiagnosis::musicTabBannerText() const {
    if (problem().kind == ProblemKind::javascriptBlocked) return std::nullopt;
    return bannerText();
}

std::optional<std::string> SafariDiagnosis::settingsNote() const {
    if (problem().kind != ProblemKind::javascriptBlocked) return std::nullopt;
    return "JavaScript de Apple Events está desligado no Safari; o player segue pelo controle do sistema.";
}

// Opt-in off, the two tab-count kinds and working return false; every permission, Safari-state,
// script and JavaScript kind returns true.
bool SafariDiagnosis::bannerNeedsAction() const {
    switch (problem().kind) {
        case ProblemKind::automationUnknown:
        case ProblemKind::scriptError:
        case ProblemKind::safariClosed:
        case ProblemKind::automationNeverAsked:
        case ProblemKind::automationDenied:
        case ProblemKind::javascriptBlocked:
            return true;
        default:
            return false;
    }
}

// Denied is not among these. Its banner states that the system does not ask again, and its steps
// point to the pane and the reset command instead.
bool SafariDiagnosis::canRequestAutomation() const {
    const ProblemKind kind = problem().kind;
    return kind == ProblemKind::automationUnknown || kind == ProblemKind::scriptError || kind == ProblemKind::automationNeverAsked;
}

bool SafariDiagnosis::showsAutomationPaneButton() const {
    const ProblemKind kind = problem().kind;
    return kind == ProblemKind::automationUnknown || kind == ProblemKind::automationNeverAsked || kind == ProblemKind::automationDenied;
}

bool SafariDiagnosis::showsResetCommand() const {
    return problem().kind == ProblemKind::automationDenied;
}

// The entries are numbered in order. stepsForProblem takes entries 0 and 2 by position, so the
// list must keep at least three entries in this order.
std::vector<std::string> SafariDiagnosis::setupSteps() {
    return {
        "1. Ligue a opção em Ajustes > Música > Avançado > Leitura por abas do Safari (e abra o Safari).",
        "2. Ajustes do Sistema > Privacidade e Segurança > Automação > Kelo > ligar Safari.",
        "3. No Safari: menu Desenvolvedor > Permitir JavaScript de Apple Events. Se não houver o menu "
        "Desenvolvedor: Safari > Ajustes > Avançado > Mostrar recursos para desenvolvedores web. (O lugar exato no "
        "macOS 27 não está confirmado.)",
    };
}

std::string SafariDiagnosis::resetCommand(std::string_view bundleID) {
    // ASCII only, so the length in bytes is the length in characters.
    const bool usable = !bundleID.empty() && bundleID.size() <= maxResetBundleIDLength &&
                        PermissionGuideCatalog::hasOnlyBundleIDCharacters(bundleID);
    // Any failed check replaces the whole identifier with the placeholder; characters are never
    // filtered out. For example, "app.kelo;rm -rf ~" gives "<bundle id do Kelo>".
    return "tccutil reset AppleEvents " + std::string(usable ? bundleID : "<bundle id do Kelo>");
}

// One repair list per problem, mostly a single step. Denied gets two, the second built with
// resetCommand from bundleID. Working gets none, which testResultText reads as no steps section.
std::vector<std::string> SafariDiagnosis::stepsForProblem(std::string_view bundleID) const {
    switch (problem().kind) {
        case ProblemKind::optInOff:
            return {setupSteps()[0]};
        case ProblemKind::safariClosed:
            return {R"(Abra o Safari e toque em "Testar Safari agora" (o Kelo nunca abre o Safari sozinho).)"};
        case ProblemKind::automationUnknown:
        case ProblemKind::automationNeverAsked:
            return {std::string(kAutomationSteps)};
        case ProblemKind::automationDenied:
            return {
                "Ajustes do Sistema > Privacidade e Segurança > Automação > Kelo > ligar Safari.",
                "Se o Kelo não estiver na lista: no Terminal, " + resetCommand(bundleID) +
                    " (zera as permissões de Automação do Kelo) e tente de novo.",
            };
        case ProblemKind::javascriptBlocked:
            return {setupSteps()[2]};
        case ProblemKind::scriptError:
            return {R"(Abra o Safari, tente "Testar Safari agora" e copie o diagnóstico se persistir.)"};
        case ProblemKind::noAllowedTabs:
            return {"Abra um site da lista (ex.: YouTube) numa aba do Safari, ou acrescente o site em Ajustes > "
                    "Música > Avançado."};
        case ProblemKind::nothingPlaying:
            return {"Dê play num vídeo/áudio de um site da lista, numa aba do Safari."};
        case ProblemKind::working:
            return {};
    }
    return {};
}

std::string SafariDiagnosis::javascriptText() const {
    switch (javascript.kind) {
        case SafariJSState::Kind::blocked:
            // Messages pass through cleanedMessage so a multi-line error stays on one report line.
            return "BLOQUEADO (código " + number(javascript.code) + "): " + cleanedMessage(javascript.message);
        case SafariJSState::Kind::error:
            return "erro (código " + number(javascript.code) + "): " + cleanedMessage(javascript.message);
        case SafariJSState::Kind::notTested:
            return "não testado (precisa de uma aba de site permitido)";
        case SafariJSState::Kind::ok:
            return "ok (o Safari deixou rodar JavaScript)";
    }
    return "não testado (precisa de uma aba de site permitido)";
}

std::string SafariDiagnosis::automationText() const {
    return automation ? automation->label() : "não verificada";
}

// Builds nine lines in a fixed order. The tests read indexes 6 and 7 by position, so inserting a
// line shifts them.
std::vector<std::string> SafariDiagnosis::reportLines(std::string_view timeZoneID) const {
    std::vector<std::string> lines;
    lines.push_back("Opt-in (Ajustes > Música > Avançado): " +
                    std::string(optInEnabled ? "LIGADO" : "desligado (padrão)"));
    lines.push_back("Safari aberto: " + std::string(safariRunning ? "sim" : "não"));
    lines.push_back("Automação do Safari: " + automationText());
    lines.push_back("JavaScript de Apple Events: " + javascriptText());
    lines.push_back("Janelas: " + number(windows) + "; abas lidas: " + number(tabsRead) + "; em sites permitidos: " +
                    number(tabsOnAllowedHosts) + " (lidas por JS: " + number(tabsScanned) + ")");
    lines.push_back("Abas com mídia tocando: " + number(tabsPlaying) +
                    "; fontes do Safari na lista: " + number(sourcesListed));
    // This is the history error, not the current one. A missing message or time reads "sem
    // mensagem" or "nunca".
    if (lastErrorCode) {
        lines.push_back("Último erro: código " + number(*lastErrorCode) + ": " +
                        cleanedMessage(lastErrorMessage.value_or("sem mensagem")) + " (às " +
                        clock(lastErrorAt, timeZoneID) + ")");
    } else {
        lines.emplace_back("Último erro: nenhum");
    }
    lines.push_back("Última varredura: " + clock(lastScanAt, timeZoneID));
    // Safari has no Linux form: the claim about an unconfirmed macOS release
    // becomes where browsers come from here.
    lines.emplace_back("Linux: o Safari não existe aqui; os navegadores chegam ao Kelo pelo leitor do Now Playing do "
                       "sistema (MPRIS).");
    return lines;
}

std::string SafariDiagnosis::testResultText(std::string_view bundleID, std::string_view timeZoneID) const {
    std::vector<std::string> lines;
    // bannerText is absent only for working, so the OK line with the listed-source count appears
    // only then.
    lines.push_back(bannerText().value_or("Safari OK: " + number(sourcesListed) + " aba(s) com mídia na lista."));
    for (auto& line : reportLines(timeZoneID)) lines.push_back(std::move(line));
    const auto steps = stepsForProblem(bundleID);
    // Working has no steps, so its text ends with the report and has no "O que fazer:" header.
    if (!steps.empty()) {
        lines.emplace_back("O que fazer:");
        lines.insert(lines.end(), steps.begin(), steps.end());
    }
    return text::join(lines, "\n");
}

}  // namespace kelo
