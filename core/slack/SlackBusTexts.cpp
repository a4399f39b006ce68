#include "core/slack/SlackBusTexts.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string SlackBusTexts::verdictLabel(AccessibilityVerdict verdict) {
    switch (verdict) {
        case AccessibilityVerdict::working:
            return "funcionando (chamada real ao barramento de sessão ok)";
        case AccessibilityVerdict::workingUnverified:
            return "barramento de sessão conectado; chamada real não confirmada";
        case AccessibilityVerdict::notGranted:
            return "sem barramento de sessão para este processo";
        case AccessibilityVerdict::staleGrant:
            return "barramento de sessão conectado, mas ele recusa as chamadas do Kelo";
    }
    return "sem barramento de sessão para este processo";
}

std::optional<std::string> SlackBusTexts::guidance(AccessibilityVerdict verdict, bool attempted) {
    switch (verdict) {
        case AccessibilityVerdict::working:
        case AccessibilityVerdict::workingUnverified:
            return std::nullopt;
        case AccessibilityVerdict::notGranted:
            if (!attempted) return std::nullopt;
            return "Ainda sem barramento de sessão. Não há permissão para ligar: abra o Kelo de dentro da sua sessão "
                   "gráfica (não por SSH nem por um serviço sem sessão) e reinicie o Kelo.";
        case AccessibilityVerdict::staleGrant:
            return "O barramento de sessão está conectado, mas recusa as chamadas do Kelo. Reinicie o Kelo. Se "
                   "continuar, saia e entre de novo na sessão.";
    }
    return std::nullopt;
}

std::string SlackBusTexts::accessText(bool connected, const AXProbeResult& probe, AccessibilityVerdict verdict) {
    return std::string("barramento de sessão=") + (connected ? "sim" : "não") +
           "; chamada real ao barramento=" + probe.logText() + "; veredito: " + verdictLabel(verdict);
}

std::string SlackBusTexts::plainState(const SlackBadgeState& s) {
    using K = SlackBadgeState::Kind;
    switch (s.kind) {
        case K::count:
            return "count(" + text::formatInteger(s.value) + ", capped: " + (s.capped ? "true" : "false") + ")";
        case K::dot:
            return "dot(\"" + s.label + "\")";
        case K::unknownMark:
            return "unknownMark(\"" + s.label + "\")";
        case K::readFailed:
            return "readFailed(code: " + text::formatInteger(s.code) + ")";
        case K::needsAccessibility:
            return "needsAccessibility";
        case K::slackNotRunning:
            return "slackNotRunning";
        case K::dockUnreadable:
            return "dockUnreadable";
        case K::slackNotInDock:
            return "slackNotInDock";
        case K::noBadge:
            return "noBadge";
    }
    return "noBadge";
}

std::string SlackBusTexts::needsAccessTitle(const SlackBadgeState& state, AccessibilityVerdict verdict) {
    if (verdict == AccessibilityVerdict::staleGrant) return "O barramento de sessão recusou o Kelo";
    return state.message();
}

std::string SlackBusTexts::detail(const SlackBadgeState& state) {
    switch (state.kind) {
        case SlackBadgeState::Kind::readFailed:
            return "A leitura do contador falhou. Isso não quer dizer que você está sem mensagens.";
        case SlackBadgeState::Kind::noBadge:
            return "O Kelo lê o contador do Slack a cada 3 segundos. Sem selo = 0.";
        case SlackBadgeState::Kind::slackNotInDock:
            return "O Slack está aberto, mas não publicou o contador dele desde que o Kelo começou a ouvir. Isso não "
                   "quer dizer 0 mensagens.";
        default:
            return "O Kelo verifica o contador a cada 3 segundos.";
    }
}

}  // namespace kelo
