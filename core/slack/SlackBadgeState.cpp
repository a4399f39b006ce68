#include "core/slack/SlackBadgeState.hpp"

#include "core/slack/AXErrorNames.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

namespace {

constexpr int kNoValue = -25212;
constexpr int kAttributeUnsupported = -25205;

}  // namespace

SlackBadgeState SlackBadgeState::evaluate(bool accessibilityTrusted, bool slackRunning, int dockItemCount,
                                          bool slackItemFound, std::optional<std::string_view> rawBadge,
                                          std::optional<int> labelError) {
    if (!accessibilityTrusted) return needsAccessibility();
    if (!slackRunning) return slackNotRunning();
    if (dockItemCount <= 0) return dockUnreadable();
    if (!slackItemFound) return slackNotInDock();
    if (labelError && *labelError != 0) {
        return isNormalNoBadgeError(*labelError) ? noBadge() : readFailed(*labelError);
    }
    return fromBadge(DockBadge::parse(rawBadge));
}

SlackBadgeState SlackBadgeState::fromBadge(const DockBadge& badge) {
    switch (badge.kind) {
        case DockBadge::Kind::count:
            return count(badge.value, badge.capped);
        case DockBadge::Kind::mark:
            return DockBadge::isDotLike(badge.text) ? dot(badge.text) : unknownMark(badge.text);
        case DockBadge::Kind::none:
            return noBadge();
    }
    return noBadge();
}

bool SlackBadgeState::isNormalNoBadgeError(int code) {
    return code == kNoValue || code == kAttributeUnsupported;
}

std::string SlackBadgeState::message() const {
    switch (kind) {
        case Kind::count: {
            std::string text = text::formatInteger(value);
            if (capped) text += "+";
            return text + (value == 1 && !capped ? " item não lido" : " itens não lidos");
        }
        case Kind::dot:
            return "Há mensagens novas (o Slack mostra só um ponto, sem número)";
        case Kind::unknownMark:
            return "O Slack publicou um selo sem número (\"" + label + "\").";
        case Kind::readFailed:
            return "Não consegui ler (" + AXErrorNames::describe(code) + ")";
        case Kind::needsAccessibility:
            return "Sem conexão com o barramento de sessão (D-Bus)";
        case Kind::slackNotRunning:
            return "O Slack está fechado";
        case Kind::dockUnreadable:
            return "Nenhum app publicou contador para o Kelo. Reabra o Kelo ou reabra o Slack.";
        case Kind::slackNotInDock:
            return "O Slack não publicou o contador";
        case Kind::noBadge:
            return "Sem mensagens novas (0)";
    }
    return "Sem mensagens novas (0)";
}

std::vector<std::string> SlackBadgeState::steps() const {
    switch (kind) {
        case Kind::count:
            return {};
        case Kind::dot:
            return {
                "O Slack mostra só um ponto quando há mensagens sem menção. Para ver o número, no Slack, "
                "Preferências > Notificações (nomes não confirmados).",
            };
        case Kind::unknownMark:
            return {"O selo não é um número. Copie o diagnóstico (Detalhes técnicos) para eu ver o texto exato."};
        case Kind::readFailed:
            return {
                "A leitura do contador falhou no meio. Use \"Verificar agora\"; se repetir, copie o diagnóstico "
                "(Detalhes técnicos).",
                "Se o código for -25211 (apiDisabled): o barramento de sessão recusou o Kelo; saia e entre de novo "
                "na sessão e reabra o Kelo.",
            };
        case Kind::needsAccessibility:
            return {
                "O Kelo lê o contador do Slack pelo barramento de sessão (D-Bus): abra o Kelo de dentro da sua "
                "sessão gráfica, não por SSH nem por um serviço sem sessão.",
                "Se já está assim e continua: saia e entre de novo na sessão e reabra o Kelo.",
            };
        case Kind::slackNotRunning:
            return {"Abra o Slack (o Kelo não abre sozinho). Ele precisa estar aberto para publicar o contador."};
        case Kind::dockUnreadable:
            return {"Feche e abra o Slack de novo, com o Kelo aberto. Depois use \"Verificar agora\"."};
        case Kind::slackNotInDock:
            return {
                "O Slack está aberto, mas o Kelo não viu o contador dele entre os que chegaram pelo barramento de "
                "sessão (veja a lista em Detalhes técnicos).",
                "Possíveis causas: o Slack só publica o contador quando acha que há um lançador para mostrá-lo "
                "(não confirmado em todas as versões); o Slack ainda não mudou o contador desde que o Kelo abriu; "
                "Slack de outra edição (Flatpak/Snap/Beta) com outro nome ou id.",
                "Tente: fechar e abrir o Slack de novo, com o Kelo aberto, e usar \"Verificar agora\".",
            };
        case Kind::noBadge:
            return {
                "O Kelo lê o selo (contador) que o Slack publica para o ícone dele no lançador. Sem selo = 0.",
                "Se você TEM mensagens e o Slack não mostra contador, o selo está desligado: no Slack, Preferências "
                "> Notificações > opção de mostrar o contador/selo no ícone (o nome exato não está confirmado).",
                "E nas configurações de notificações da sua área de trabalho, permita as notificações do Slack "
                "(não confirmado se isso muda o contador).",
            };
    }
    return {};
}

bool SlackBadgeState::operator==(const SlackBadgeState& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case Kind::count:
            return value == other.value && capped == other.capped;
        case Kind::dot:
        case Kind::unknownMark:
            return label == other.label || text::canonicallyEqual(label, other.label);
        case Kind::readFailed:
            return code == other.code;
        default:
            return true;
    }
}

}  // namespace kelo
