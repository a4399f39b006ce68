#pragma once

#include "core/clipboard/ClipboardFilter.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What the Clipboard tab shows between its header and footer.
enum class ClipboardTabContent { recordingOff, paused, nothingCopied, nothingFound, list };

struct ClipboardEmptyState {
    std::string symbol;
    std::string title;
    std::string detail;
    std::optional<std::string> actionTitle;  // "Ativar histórico" turns recording on
    bool operator==(const ClipboardEmptyState&) const = default;
};

struct ClipboardFooter {
    enum class Kind {
        recordingOff,  // orange dot, "Gravação desligada", "Ativar"
        paused,  // orange dot, orange text
        counts,  // tertiary text
    };
    Kind kind = Kind::counts;
    std::string text;
    std::optional<std::string> actionTitle;
    bool operator==(const ClipboardFooter&) const = default;
};

struct ClipboardClearConfirmation {
    std::string title;
    std::string message;  // "Vou apagar 3 de 5 itens. Não dá para desfazer."
    std::optional<std::string> includePinnedTitle;  // only with pinned entries
    std::size_t count = 0;  // what "Apagar" removes
    bool operator==(const ClipboardClearConfirmation&) const = default;
};

// The Clipboard tab's decisions and texts, as the tab view asks for them.
namespace ClipboardTabPresentation {

inline constexpr std::string_view searchPrompt = "Buscar";
inline constexpr std::string_view pastePlainTextTitle = "Colar o que está no clipboard como texto simples";
inline constexpr std::string_view clearAllTitle = "Limpar tudo…";
inline constexpr std::string_view settingsTitle = "Ajustes do Clipboard…";
inline constexpr std::string_view cancelTitle = "Cancelar";
inline constexpr std::string_view eraseTitle = "Apagar";

// The first case that holds: recording off with nothing kept, paused with
// nothing kept, nothing kept, nothing passing the search and filter, the list.
ClipboardTabContent content(bool recordingEnabled, bool paused, bool historyEmpty, bool visibleEmpty);
std::optional<ClipboardEmptyState> emptyState(ClipboardTabContent content);
// Recording off (with entries), paused, or the counts: "5 itens, 1 fixados, guardados por 7 dias (fixados não expiram)".
ClipboardFooter footer(bool recordingEnabled, bool paused, std::size_t itemCount, std::int64_t pinnedCount,
                       std::int64_t retentionDays);
ClipboardClearConfirmation clearConfirmation(std::size_t total, std::size_t pinned, bool includePinned);

// The kind menu's symbol is filled (and primary) exactly when a filter is on.
std::string kindMenuSymbol(ClipboardKindFilter filter);
bool kindMenuIsFiltered(ClipboardKindFilter filter);
// "Filtro: Tudo".
std::string kindMenuTooltip(ClipboardKindFilter filter);

}  // namespace ClipboardTabPresentation

}  // namespace kelo
