/*
 * Turns the Clipboard tab's flags and counts into what the tab shows. content picks a
 * ClipboardTabContent case, and emptyState maps that case to a card, with the list case getting
 * none. footer, clearConfirmation and the kind-menu helpers stand alone. None of them keeps state.
 */
#include "core/clipboard/ClipboardTabPresentation.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

// Recording off and pause only matter when nothing is kept. For example, recording off with items
// kept but none matching the search gives nothingFound.
ClipboardTabContent ClipboardTabPresentation::content(bool recordingEnabled, bool paused, bool historyEmpty,
                                                      bool visibleEmpty) {
    if (!recordingEnabled && historyEmpty) return ClipboardTabContent::recordingOff;
    if (historyEmpty && paused) return ClipboardTabContent::paused;
    if (historyEmpty) return ClipboardTabContent::nothingCopied;
    if (visibleEmpty) return ClipboardTabContent::nothingFound;
    return ClipboardTabContent::list;
}

// Only the list case yields no card. The trailing return covers values outside the listed
// enumerators.
std::optional<ClipboardEmptyState> ClipboardTabPresentation::emptyState(ClipboardTabContent content) {
    switch (content) {
        case ClipboardTabContent::recordingOff:
            return ClipboardEmptyState{
                "doc.on.clipboard", "Histórico desligado",
                "Quando você ativar, o Kelo guarda o que você copia (texto, links, imagens e arquivos), cifrado só "
                "neste computador. Senhas de gerenciadores ficam de fora.",
                "Ativar histórico"};
        case ClipboardTabContent::paused:
            return ClipboardEmptyState{"pause.circle", "Histórico pausado",
                                       "Retome em Ajustes do Clipboard para voltar a gravar.", std::nullopt};
        case ClipboardTabContent::nothingCopied:
            return ClipboardEmptyState{"tray", "Nada copiado ainda", "Copie algo (Ctrl+C) e vai aparecer aqui.",
                                       std::nullopt};
        case ClipboardTabContent::nothingFound:
            return ClipboardEmptyState{"magnifyingglass", "Nada encontrado", "Tente outra busca ou outro filtro.",
                                       std::nullopt};
        case ClipboardTabContent::list:
            return std::nullopt;
    }
    return std::nullopt;
}

ClipboardFooter ClipboardTabPresentation::footer(bool recordingEnabled, bool paused, std::size_t itemCount,
                                                 std::int64_t pinnedCount, std::int64_t retentionDays) {
    // With recording off but no items, this footer is skipped and the paused or counts footer is
    // chosen instead.
    if (!recordingEnabled && itemCount > 0) {
        return {ClipboardFooter::Kind::recordingOff, "Gravação desligada", "Ativar"};
    }
    if (paused) return {ClipboardFooter::Kind::paused, "Pausado (Ajustes do Clipboard)", std::nullopt};
    return {ClipboardFooter::Kind::counts,
            text::formatUnsigned(itemCount) + " itens, " + text::formatInteger(pinnedCount) +
                " fixados, guardados por " + text::formatInteger(retentionDays) + " dias (fixados não expiram)",
            std::nullopt};
}

ClipboardClearConfirmation ClipboardTabPresentation::clearConfirmation(std::size_t total, std::size_t pinned,
                                                                       bool includePinned) {
    ClipboardClearConfirmation confirmation;
    confirmation.title = "Limpar o histórico?";
    // Pinned items are left out unless includePinned is set. The pinned > total guard keeps the
    // unsigned subtraction from wrapping. For example, total 5 with pinned 2 gives 3 and the
    // message "Vou apagar 3 de 5 itens."
    confirmation.count = includePinned || pinned > total ? total : total - pinned;
    confirmation.message = "Vou apagar " + text::formatUnsigned(confirmation.count) + " de " +
                           text::formatUnsigned(total) + " itens. Não dá para desfazer.";
    // The option to include pinned items is offered only when at least one item is pinned.
    if (pinned >= 1) confirmation.includePinnedTitle = "Incluir os " + text::formatUnsigned(pinned) + " fixados";
    return confirmation;
}

std::string ClipboardTabPresentation::kindMenuSymbol(ClipboardKindFilter filter) {
    // The filled symbol is used exactly when kindMenuIsFiltered holds, that is, for any filter
    // other than all.
    return kindMenuIsFiltered(filter) ? "line.3.horizontal.decrease.circle.fill" : "line.3.horizontal.decrease.circle";
}

bool ClipboardTabPresentation::kindMenuIsFiltered(ClipboardKindFilter filter) {
    return filter != ClipboardKindFilter::all;
}

std::string ClipboardTabPresentation::kindMenuTooltip(ClipboardKindFilter filter) {
    return "Filtro: " + label(filter);
}

}  // namespace kelo
