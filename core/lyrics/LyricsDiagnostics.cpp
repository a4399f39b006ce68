/*
 * Turns the lyrics setting, the state label and the last lookup into one Portuguese diagnostics
 * line, and maps a lyrics result to a short label.
 */
#include "core/lyrics/LyricsDiagnostics.hpp"

namespace kelo {

std::string LyricsDiagnostics::describe(bool enabled, std::string_view stateLabel,
                                        const std::optional<LyricsLookupResult>& lookup) {
    if (!enabled) return "letras: desligadas (nenhuma consulta ao " + std::string(lrclibHost) + ")";
    std::string line = "letras: ligadas; estado: " + std::string(stateLabel);
    if (!lookup) return line + "; nenhuma busca feita ainda";
    if (lookup->failure) line += "; falha: " + lookup->failure->diagnosticText();
    // The disk label is checked first, so a lookup marked both from disk and from cache shows only
    // the disk label.
    if (lookup->fromDisk) {
        line += "; (resposta do cache em disco)";
    } else if (lookup->fromCache) {
        line += "; (resposta do cache em memória)";
    }
    if (!lookup->steps.empty()) {
        line += "; busca: ";
        for (std::size_t i = 0; i < lookup->steps.size(); ++i) {
            if (i > 0) line += " | ";
            line += lookup->steps[i].text();
        }
    } else if (!lookup->fromCache) {
        // A cache answer with no steps gets no note; only a lookup that reached no cache says that
        // no steps were recorded.
        line += "; sem passos registrados";
    }
    return line;
}

std::string LyricsDiagnosticsLabel::kind(const std::optional<LyricsResult>& result) {
    if (!result) return "sem letra";
    switch (result->kind) {
        case LyricsResult::Kind::synced:
            return "letra sincronizada";
        case LyricsResult::Kind::plain:
            return "letra sem sincronia";
        case LyricsResult::Kind::instrumental:
            return "instrumental";
        case LyricsResult::Kind::notFound:
            return "sem letra";
    }
    // Reached only for a value outside the four listed kinds.
    return "sem letra";
}

}  // namespace kelo
