#include "core/slack/SlackAXDiagnosis.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

using C = SlackAXCause;
using Lines = std::vector<std::string>;

Lines stepLines(const SlackAXFacts& facts) {
    Lines lines;
    for (const auto& step : SlackAXDiagnosis::steps(facts)) lines.push_back(step.line());
    return lines;
}

// A bus reached and subscribed to, with Slack running and its entry found.
SlackAXFacts busReached() {
    SlackAXFacts facts;
    facts.trusted = facts.trustedWithOptions = facts.dockProcessFound = true;
    return facts;
}

SlackAXFacts slackFound() {
    SlackAXFacts facts = busReached();
    facts.dockChildrenError = 0;
    facts.dockChildrenCount = 4;
    facts.listFound = true;
    facts.listCount = 1;
    facts.itemCount = 4;
    facts.slackRunning = facts.slackItemFound = true;
    facts.slackMatchedBy = "bundle";
    facts.statusLabelError = 0;
    facts.statusLabelValue = "3";
    return facts;
}

const char* const kBus = "[OK] 1. Barramento de sessão (D-Bus): conectado=sim; confirmado=sim";
const char* const kDaemon = "[OK] 2. Serviço do barramento (org.freedesktop.DBus): respondeu (pid ?)";
const char* const kSubscribed = "[OK] 3. Inscrição nos contadores (LauncherEntry): inscrito; 4 entrada(s)";
const char* const kSeen = "[OK] 4. Contadores vistos (Update): 1 inscrição(ões), 4 contador(es) visto(s)";
const char* const kFound = "[OK] 5. Entrada do Slack: achado por bundle";
const char* const kNoDaemonSteps[] = {
    "[pulado] 3. Inscrição nos contadores (LauncherEntry): sem serviço do barramento",
    "[pulado] 4. Contadores vistos (Update): sem inscrição",
    "[pulado] 5. Entrada do Slack: o Slack não está aberto",
    "[pulado] 6. Selo (count): sem contador do Slack",
};
const std::string kNotFoundPrefix = "[FALHOU] 5. Entrada do Slack: não achei por id (com.tinyspeck.slackmacgap, "
                                    "slack, com.slack.Slack, slack_slack) nem pelo nome \"Slack\". Contadores vistos ";

struct Scenario {
    const char* name;
    SlackAXFacts facts;
    Lines lines;
    SlackAXCause cause;
};

std::vector<Scenario> scenarios() {
    std::vector<Scenario> out;
    out.push_back({"empty facts",
                   {},
                   {"[FALHOU] 1. Barramento de sessão (D-Bus): conectado=não; confirmado=não",
                    "[FALHOU] 2. Serviço do barramento (org.freedesktop.DBus): não respondeu", kNoDaemonSteps[0],
                    kNoDaemonSteps[1], kNoDaemonSteps[2], kNoDaemonSteps[3]},
                   C::notTrusted});
    SlackAXFacts secondCheck;
    secondCheck.trustedWithOptions = true;
    out.push_back({"the second check alone passes step 1",
                   secondCheck,
                   {"[OK] 1. Barramento de sessão (D-Bus): conectado=não; confirmado=sim",
                    "[FALHOU] 2. Serviço do barramento (org.freedesktop.DBus): não respondeu", kNoDaemonSteps[0],
                    kNoDaemonSteps[1], kNoDaemonSteps[2], kNoDaemonSteps[3]},
                   C::dockNotFound});

    SlackAXFacts refused = busReached();
    refused.dockPID = 812;
    refused.dockChildrenError = -25211;
    out.push_back({"subscription refused",
                   refused,
                   {kBus, "[OK] 2. Serviço do barramento (org.freedesktop.DBus): respondeu (pid 812)",
                    "[FALHOU] 3. Inscrição nos contadores (LauncherEntry): AXError -25211 (apiDisabled)",
                    kNoDaemonSteps[1], kNoDaemonSteps[2], kNoDaemonSteps[3]},
                   C::trustedButDockRefuses});

    SlackAXFacts timedOut = refused;
    timedOut.dockPID.reset();
    timedOut.dockChildrenError = -25204;
    timedOut.slackRunning = true;
    out.push_back({"subscription timed out, Slack running",
                   timedOut,
                   {kBus, kDaemon,
                    "[FALHOU] 3. Inscrição nos contadores (LauncherEntry): AXError -25204 (cannotComplete)",
                    kNoDaemonSteps[1], "[pulado] 5. Entrada do Slack: sem contadores para procurar",
                    kNoDaemonSteps[3]},
                   C::dockUnreadable});

    SlackAXFacts nothingSeen = busReached();
    nothingSeen.dockChildrenError = 0;
    nothingSeen.listFound = true;
    nothingSeen.listCount = 1;
    out.push_back({"zero entries with Slack closed",
                   nothingSeen,
                   {kBus, kDaemon, "[OK] 3. Inscrição nos contadores (LauncherEntry): inscrito; ? entrada(s)",
                    "[FALHOU] 4. Contadores vistos (Update): 1 inscrição(ões), 0 contador(es) visto(s)",
                    kNoDaemonSteps[2], kNoDaemonSteps[3]},
                   C::dockListMissing});

    SlackAXFacts closed = slackFound();
    closed.slackRunning = false;
    closed.slackItemFound = false;
    closed.slackMatchedBy.reset();
    closed.statusLabelError.reset();
    closed.statusLabelValue.reset();
    out.push_back({"entries seen, Slack closed",
                   closed,
                   {kBus, kDaemon, kSubscribed, kSeen, kNoDaemonSteps[2], kNoDaemonSteps[3]},
                   C::slackNotRunning});

    // The facts contradict each other (entries counted, none named): shown as they are.
    SlackAXFacts unnamed = closed;
    unnamed.slackRunning = true;
    unnamed.listFound = false;
    out.push_back({"no match and no names",
                   unnamed,
                   {kBus, kDaemon, kSubscribed,
                    "[OK] 4. Contadores vistos (Update): nenhuma inscrição ativa; 4 contador(es) visto(s)",
                    kNotFoundPrefix + "(0): (nenhum)", kNoDaemonSteps[3]},
                   C::slackNotInDock});

    SlackAXFacts hostileNames = unnamed;
    hostileNames.listFound = true;
    hostileNames.dockItemNames = {"Files [org.gnome.Nautilus]", "Evil\nVeredito: ok [x]", "Bad\xFF\x01 [sem bundle]"};
    out.push_back({"names with control characters and ill-formed UTF-8 stay on one line",
                   hostileNames,
                   {kBus, kDaemon, kSubscribed, kSeen,
                    kNotFoundPrefix +
                        "(3): Files [org.gnome.Nautilus], Evil\u240AVeredito: ok [x], Bad\uFFFD\u2401 [sem bundle]",
                    kNoDaemonSteps[3]},
                   C::slackNotInDock});

    SlackAXFacts noValue = slackFound();
    noValue.statusLabelError = -25212;
    out.push_back({"label noValue",
                   noValue,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): AXError -25212 (noValue); costuma significar \"sem selo\""},
                   C::noBadgeAttribute});

    SlackAXFacts unsupported = noValue;
    unsupported.statusLabelError = -25205;
    out.push_back({"label attributeUnsupported",
                   unsupported,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): AXError -25205 (attributeUnsupported); costuma significar \"sem selo\""},
                   C::noBadgeAttribute});

    SlackAXFacts failedRead = slackFound();
    failedRead.statusLabelError = -25204;
    out.push_back({"label cannotComplete",
                   failedRead,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound, "[FALHOU] 6. Selo (count): AXError -25204 (cannotComplete)"},
                   C::labelReadFailed});

    SlackAXFacts blanks = slackFound();
    blanks.statusLabelValue = " \t ";
    out.push_back({"blanks only",
                   blanks,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): valor bruto:  \u2409  => Sem mensagens novas (0)"},
                   C::noBadgeAttribute});

    SlackAXFacts lineBreak = slackFound();
    lineBreak.statusLabelValue = "\n";
    out.push_back({"a lone line break is a label to the cause, no badge to the parser",
                   lineBreak,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): valor bruto: \u240A => Sem mensagens novas (0)"},
                   C::ok});

    SlackAXFacts innerControls = slackFound();
    innerControls.statusLabelValue = std::string("e\0\n\x1B[2J\xC0\xAF", 9);
    out.push_back({"a mark's line quotes the label, shown the same way",
                   innerControls,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): valor bruto: e\u2400\u240A\u241B[2J\uFFFD\uFFFD => O Slack publicou um "
                    "selo sem número (\"e\u2400\u240A\u241B[2J\uFFFD\uFFFD\")."},
                   C::ok});

    SlackAXFacts absent = slackFound();
    absent.statusLabelValue.reset();
    absent.slackMatchedBy.reset();
    out.push_back({"no value, no kind",
                   absent,
                   {kBus, kDaemon, kSubscribed, kSeen, "[OK] 5. Entrada do Slack: achado por ?",
                    "[OK] 6. Selo (count): valor bruto: (ausente/vazio) => Sem mensagens novas (0)"},
                   C::noBadgeAttribute});

    SlackAXFacts empty = slackFound();
    empty.statusLabelValue = "";
    empty.slackMatchedBy = "nome";
    out.push_back({"empty value",
                   empty,
                   {kBus, kDaemon, kSubscribed, kSeen, "[OK] 5. Entrada do Slack: achado por nome",
                    "[OK] 6. Selo (count): valor bruto:  => Sem mensagens novas (0)"},
                   C::noBadgeAttribute});

    out.push_back({"a count",
                   slackFound(),
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): valor bruto: 3 => 3 itens não lidos"},
                   C::ok});

    SlackAXFacts dot = slackFound();
    dot.statusLabelValue = "•";
    out.push_back({"a dot",
                   dot,
                   {kBus, kDaemon, kSubscribed, kSeen, kFound,
                    "[OK] 6. Selo (count): valor bruto: • => Há mensagens novas (o Slack mostra só um ponto, sem "
                    "número)"},
                   C::ok});
    return out;
}

TEST(SlackAXDiagnosisTest, Scenarios) {
    for (const auto& s : scenarios()) {
        EXPECT_EQ(stepLines(s.facts), s.lines) << s.name;
        EXPECT_EQ(SlackAXDiagnosis::cause(s.facts), s.cause) << s.name;
    }
}

TEST(SlackAXDiagnosisTest, StatusesOfTheEmptyFacts) {
    using St = SlackAXStepStatus;
    std::vector<St> statuses;
    for (const auto& step : SlackAXDiagnosis::steps({})) statuses.push_back(step.status);
    EXPECT_EQ(statuses, (std::vector<St>{St::failed, St::failed, St::skipped, St::skipped, St::skipped, St::skipped}));
}

TEST(SlackAXDiagnosisTest, CauseRuleOrder) {
    // A trust failure hides everything after it; a refused subscription hides Slack.
    SlackAXFacts facts = slackFound();
    facts.trusted = facts.trustedWithOptions = false;
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::notTrusted);
    facts = slackFound();
    facts.dockProcessFound = false;
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::dockNotFound);
    facts = slackFound();
    facts.dockChildrenError = -25211;
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::trustedButDockRefuses);
    facts.dockChildrenError = 1;
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::dockUnreadable);
    facts.dockChildrenError.reset();  // not tried counts as no error
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::ok);
    facts.itemCount = 0;
    EXPECT_EQ(SlackAXDiagnosis::cause(facts), C::dockListMissing);
}

TEST(SlackAXDiagnosisTest, VerdictTexts) {
    EXPECT_EQ(SlackAXDiagnosis::verdictText(C::ok), "Tudo certo: o selo do Slack foi lido.");
    EXPECT_EQ(SlackAXDiagnosis::verdictText(C::slackNotRunning), "O Slack não está aberto.");
    EXPECT_EQ(SlackAXDiagnosis::verdictText(C::labelReadFailed),
              "Achei o contador do Slack, mas a leitura do selo falhou (isso NÃO é \"0 mensagens\").");
}

const C kAllCauses[] = {C::notTrusted,      C::trustedButDockRefuses, C::dockNotFound,     C::dockUnreadable,
                        C::dockListMissing, C::slackNotRunning,       C::slackNotInDock,   C::noBadgeAttribute,
                        C::labelReadFailed, C::ok};

TEST(SlackAXDiagnosisTest, Guidance) {
    using L = AppLocation;
    const std::string stable = "~/.local/bin/kelo";
    const std::string session =
        "Abra o Kelo sempre de ~/.local/bin/kelo (para pôr uma cópia lá, na pasta do projeto: install -D -t "
        "~/.local/bin build/bin/kelo build/bin/kelo-nowplaying-adapter). Abra-o de dentro da sua sessão gráfica, "
        "onde está o barramento de sessão (D-Bus), não por SSH nem por um serviço sem sessão. Se continuar, saia e "
        "entre de novo na sessão e depois reabra o Kelo.";
    const std::string reopen = "Feche e abra o Slack de novo, com o Kelo aberto, e use \"Verificar agora\". Se "
                               "persistir, copie o diagnóstico nos Ajustes e mande para o desenvolvedor.";
    const std::string buildWarning = *warning(L::buildFolder);
    struct Case {
        C cause;
        L location;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {C::notTrusted, L::stable, session},
        {C::trustedButDockRefuses, L::stable, session},
        {C::notTrusted, L::buildFolder, session + " " + buildWarning},
        {C::dockNotFound, L::stable, reopen},
        {C::dockUnreadable, L::stable, reopen},
        {C::dockListMissing, L::buildFolder, reopen + " " + buildWarning},
        {C::slackNotInDock, L::buildFolder, buildWarning},
        {C::slackNotInDock, L::stable, std::nullopt},
        {C::noBadgeAttribute, L::temporary, *warning(L::temporary)},
        {C::labelReadFailed, L::other, *warning(L::other)},
        {C::ok, L::buildFolder, std::nullopt},
        {C::ok, L::stable, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SlackAXDiagnosis::guidance(c.cause, c.location, stable), c.expected)
            << SlackAXDiagnosis::verdictText(c.cause);
    }
    // The path is the caller's.
    EXPECT_EQ(SlackAXDiagnosis::guidance(C::notTrusted, L::stable, "/opt/kelo/kelo")->substr(0, 37),
              "Abra o Kelo sempre de /opt/kelo/kelo ");
}

// This desktop has no Dock, System Settings, TCC or Terminal fixes of the original.
TEST(SlackAXDiagnosisTest, TextsNameNoPlaceOfTheOriginalSystem) {
    std::vector<std::string> texts;
    for (C cause : kAllCauses) {
        texts.push_back(SlackAXDiagnosis::verdictText(cause));
        for (AppLocation location : {AppLocation::buildFolder, AppLocation::temporary, AppLocation::other}) {
            if (auto advice = SlackAXDiagnosis::guidance(cause, location, "~/.local/bin/kelo")) texts.push_back(*advice);
        }
    }
    for (const auto& s : scenarios()) {
        for (const auto& line : s.lines) texts.push_back(line);
    }
    for (const auto& text : texts) {
        for (const char* word : {"Dock", "macOS", "Mac ", "Ajustes do Sistema", "killall", "tccutil", "TCC",
                                 "Acessibilidade", "run.sh", "AppTranslocation", "AXIsProcessTrusted"}) {
            EXPECT_EQ(text.find(word), std::string::npos) << word << " in: " << text;
        }
    }
}

}  // namespace
}  // namespace kelo
