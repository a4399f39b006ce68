#include "core/slack/SlackAXDiagnosis.hpp"

#include "core/slack/AXErrorNames.hpp"
#include "core/slack/SlackBadgeState.hpp"
#include "core/slack/SlackDockMatcher.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

constexpr int kApiDisabled = -25211;

using Status = SlackAXStepStatus;

std::string flag(bool value) {
    return value ? "sim" : "não";
}

std::string number(std::optional<int> value) {
    return value ? text::formatInteger(*value) : "?";
}

// Another program's text inside one report line: ill-formed bytes become
// U+FFFD and control characters their pictures ("␊" for a line feed), so the
// text can neither break the line nor hide what it holds.
std::string shownText(std::string_view outside) {
    std::string out;
    out.reserve(outside.size());
    text::forEachCodePoint(outside, [&](char32_t cp, std::size_t offset, std::size_t length) {
        if (cp < 0x20) {
            out += text::encodeCodePoint(0x2400 + cp);
        } else if (cp == 0x7F) {
            out += "\u2421";
        } else if ((cp >= 0x80 && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0xFFFD) {
            out += "\uFFFD";
        } else {
            out.append(outside.substr(offset, length));
        }
    });
    return out;
}

SlackAXStep trustStep(const SlackAXFacts& f) {
    return {"1. Barramento de sessão (D-Bus)", f.trusted || f.trustedWithOptions ? Status::ok : Status::failed,
            "conectado=" + flag(f.trusted) + "; confirmado=" + flag(f.trustedWithOptions)};
}

SlackAXStep busStep(const SlackAXFacts& f) {
    const char* title = "2. Serviço do barramento (org.freedesktop.DBus)";
    if (!f.dockProcessFound) return {title, Status::failed, "não respondeu"};
    return {title, Status::ok, "respondeu (pid " + number(f.dockPID) + ")"};
}

SlackAXStep subscriptionStep(const SlackAXFacts& f) {
    const char* title = "3. Inscrição nos contadores (LauncherEntry)";
    if (!f.dockProcessFound) return {title, Status::skipped, "sem serviço do barramento"};
    if (f.dockChildrenError && *f.dockChildrenError != 0) {
        return {title, Status::failed, AXErrorNames::describe(f.dockChildrenError)};
    }
    return {title, Status::ok, "inscrito; " + number(f.dockChildrenCount) + " entrada(s)"};
}

SlackAXStep entriesStep(const SlackAXFacts& f, Status subscription) {
    const char* title = "4. Contadores vistos (Update)";
    if (subscription != Status::ok) return {title, Status::skipped, "sem inscrição"};
    const Status status = f.itemCount < 1 ? Status::failed : Status::ok;
    const std::string seen = text::formatInteger(f.itemCount) + " contador(es) visto(s)";
    if (f.listFound) return {title, status, text::formatInteger(f.listCount) + " inscrição(ões), " + seen};
    return {title, status, "nenhuma inscrição ativa; " + seen};
}

SlackAXStep slackEntryStep(const SlackAXFacts& f) {
    const char* title = "5. Entrada do Slack";
    if (!f.slackRunning) return {title, Status::skipped, "o Slack não está aberto"};
    if (f.itemCount == 0) return {title, Status::skipped, "sem contadores para procurar"};
    if (f.slackItemFound) return {title, Status::ok, "achado por " + f.slackMatchedBy.value_or("?")};
    std::string detail = "não achei por id (";
    detail += SlackDockMatcher::bundleID;
    detail += ", slack, com.slack.Slack, slack_slack) nem pelo nome \"Slack\". Contadores vistos (";
    detail += text::formatInteger(static_cast<std::int64_t>(f.dockItemNames.size()));
    detail += "): ";
    if (f.dockItemNames.empty()) {
        detail += "(nenhum)";
    } else {
        for (std::size_t i = 0; i < f.dockItemNames.size(); ++i) {
            if (i > 0) detail += ", ";
            detail += shownText(f.dockItemNames[i]);
        }
    }
    return {title, Status::failed, std::move(detail)};
}

SlackAXStep labelStep(const SlackAXFacts& f) {
    const char* title = "6. Selo (count)";
    if (!f.slackItemFound) return {title, Status::skipped, "sem contador do Slack"};
    if (f.statusLabelError && *f.statusLabelError != 0) {
        const std::string error = AXErrorNames::describe(f.statusLabelError);
        if (SlackBadgeState::isNormalNoBadgeError(*f.statusLabelError)) {
            return {title, Status::ok, error + "; costuma significar \"sem selo\""};
        }
        return {title, Status::failed, error};
    }
    const auto& value = f.statusLabelValue;
    const auto state = SlackBadgeState::fromBadge(DockBadge::parse(value));
    // The line of a mark quotes the label, so it is shown the same way.
    return {title, Status::ok,
            "valor bruto: " + (value ? shownText(*value) : "(ausente/vazio)") + " => " + shownText(state.message())};
}

}  // namespace

std::vector<SlackAXStep> SlackAXDiagnosis::steps(const SlackAXFacts& facts) {
    std::vector<SlackAXStep> out;
    out.reserve(6);
    out.push_back(trustStep(facts));
    out.push_back(busStep(facts));
    out.push_back(subscriptionStep(facts));
    out.push_back(entriesStep(facts, out.back().status));
    out.push_back(slackEntryStep(facts));
    out.push_back(labelStep(facts));
    return out;
}

SlackAXCause SlackAXDiagnosis::cause(const SlackAXFacts& f) {
    if (!f.trusted && !f.trustedWithOptions) return SlackAXCause::notTrusted;
    if (!f.dockProcessFound) return SlackAXCause::dockNotFound;
    if (f.dockChildrenError) {
        if (*f.dockChildrenError == kApiDisabled) return SlackAXCause::trustedButDockRefuses;
        if (*f.dockChildrenError != 0) return SlackAXCause::dockUnreadable;
    }
    if (f.itemCount == 0) return SlackAXCause::dockListMissing;
    if (!f.slackRunning) return SlackAXCause::slackNotRunning;
    if (!f.slackItemFound) return SlackAXCause::slackNotInDock;
    if (f.statusLabelError) {
        if (SlackBadgeState::isNormalNoBadgeError(*f.statusLabelError)) return SlackAXCause::noBadgeAttribute;
        if (*f.statusLabelError != 0) return SlackAXCause::labelReadFailed;
    }
    // Only spaces and tabs count as blank here: a lone line break is a label.
    const std::string label = text::trimmed(f.statusLabelValue.value_or(""), text::WhitespaceSet::spacesAndTabs);
    return label.empty() ? SlackAXCause::noBadgeAttribute : SlackAXCause::ok;
}

std::string SlackAXDiagnosis::verdictText(SlackAXCause cause) {
    switch (cause) {
        case SlackAXCause::notTrusted:
            return "Este Kelo não está conectado ao barramento de sessão (D-Bus) da sua área de trabalho.";
        case SlackAXCause::trustedButDockRefuses:
            return "O barramento de sessão está conectado, mas recusou a inscrição nos contadores (regra de acesso "
                   "do barramento?).";
        case SlackAXCause::dockNotFound:
            return "O serviço do barramento de sessão não respondeu.";
        case SlackAXCause::dockUnreadable:
            return "A conexão parece ok, mas a inscrição nos contadores falhou.";
        case SlackAXCause::dockListMissing:
            return "Nenhum app publicou contador pelo barramento de sessão desde que o Kelo começou a ouvir.";
        case SlackAXCause::slackNotRunning:
            return "O Slack não está aberto.";
        case SlackAXCause::slackNotInDock:
            return "O Slack está aberto, mas não publicou o contador dele.";
        case SlackAXCause::noBadgeAttribute:
            return "Achei o contador do Slack, mas ele não tem selo agora: 0 mensagens novas OU o selo está "
                   "desligado (no Slack ou nas notificações da sua área de trabalho).";
        case SlackAXCause::labelReadFailed:
            return "Achei o contador do Slack, mas a leitura do selo falhou (isso NÃO é \"0 mensagens\").";
        case SlackAXCause::ok:
            return "Tudo certo: o selo do Slack foi lido.";
    }
    return "Tudo certo: o selo do Slack foi lido.";
}

std::optional<std::string> SlackAXDiagnosis::guidance(SlackAXCause cause, AppLocation location,
                                                      std::string_view stablePath) {
    std::vector<std::string> texts;
    switch (cause) {
        case SlackAXCause::notTrusted:
        case SlackAXCause::trustedButDockRefuses:
            texts.push_back("Abra o Kelo sempre de " + std::string(stablePath) +
                            " (para pôr uma cópia lá, na pasta do projeto: install -D -t ~/.local/bin "
                            "build/bin/kelo build/bin/kelo-nowplaying-adapter). Abra-o de dentro da sua sessão "
                            "gráfica, onde está o barramento de sessão (D-Bus), não por SSH nem por um serviço sem "
                            "sessão.");
            texts.emplace_back("Se continuar, saia e entre de novo na sessão e depois reabra o Kelo.");
            break;
        case SlackAXCause::dockNotFound:
        case SlackAXCause::dockUnreadable:
        case SlackAXCause::dockListMissing:
            texts.emplace_back("Feche e abra o Slack de novo, com o Kelo aberto, e use \"Verificar agora\". Se "
                               "persistir, copie o diagnóstico nos Ajustes e mande para o desenvolvedor.");
            break;
        default:
            break;
    }
    if (cause != SlackAXCause::ok) {
        if (auto note = warning(location)) texts.push_back(std::move(*note));
    }
    if (texts.empty()) return std::nullopt;
    return text::join(texts, " ");
}

}  // namespace kelo
