/*
 * Maps each agenda state other than ready to the tab's empty-state content: a symbol name, a
 * title, a detail line and an optional button label. Every case but failed returns fixed texts;
 * failed uses the state's own message as the detail.
 */
#include "Kelo/agenda/AgendaTexts.hpp"

#include "Kelo/agenda/AgendaModel.hpp"

namespace kelo::AgendaTexts {

Empty forState(const AgendaState& state) {
    switch (state.kind) {
        case AgendaState::Kind::off:
            // Off and requesting carry no action, so the tab shows no button for them.
            return {"calendar", "Agenda desligada",
                    "Ligue o módulo Agenda nos Ajustes do Kelo (engrenagem \u2699\uFE0E na barra de abas) para ver os "
                    "próximos eventos.",
                    std::nullopt};
        case AgendaState::Kind::needsAccess:
            return {"calendar.badge.plus", "Falta acesso à Agenda",
                    "O Kelo mostra os próximos eventos e o botão Entrar das reuniões. Escolha o arquivo .ics da sua "
                    "agenda, ou a pasta onde o seu programa de sincronização guarda os arquivos .ics; o Kelo só LÊ, "
                    "nunca cria nem altera eventos, e nada sai do seu computador.",
                    "Permitir acesso à Agenda"};
        case AgendaState::Kind::requesting:
            return {"hourglass", "Aguardando você", "Escolha a agenda na janela que se abriu.", std::nullopt};
        case AgendaState::Kind::denied:
            // Denied and writeOnly share the chooseCalendar label.
            return {"lock.slash", "Acesso à Agenda negado",
                    "Nenhuma agenda foi escolhida. Escolha um arquivo .ics ou uma pasta de agendas para o Kelo ler.",
                    chooseCalendar};
        case AgendaState::Kind::writeOnly:
            return {"lock.trianglebadge.exclamationmark", "Só permissão de escrita",
                    "Para ler os eventos o Kelo precisa poder ler a agenda. Escolha um arquivo .ics ou uma pasta que "
                    "você possa ler.",
                    chooseCalendar};
        case AgendaState::Kind::failed:
            // The only case with runtime text; its button label is "Tentar de novo".
            return {"exclamationmark.triangle", "Não consegui acessar a Agenda", state.message, "Tentar de novo"};
        case AgendaState::Kind::ready:
            break;
    }
    // Ready breaks out of the switch and gets a default Empty: empty strings and no action.
    return {};
}

}  // namespace kelo::AgendaTexts
