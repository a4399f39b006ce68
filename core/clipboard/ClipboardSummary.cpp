/*
 * Builds the clipboard model's one-line diagnostic and its log texts from a ClipboardSummaryInput
 * snapshot and the current items. line calls stateText and itemsPart, adds the monitor flag,
 * limits, storage label, session counters and capture summary, then joins every part with "; ".
 * The three log-line functions stand alone. Nothing here keeps state between calls.
 */
#include "core/clipboard/ClipboardSummary.hpp"

#include "core/clipboard/ClipboardRecorder.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

#include <algorithm>

namespace kelo {

// The reason text appears only in the memoryOnly and recoveredFromUnreadable labels. For inactive
// and encrypted it is ignored even if set.
std::string ClipboardStorageStatus::label() const {
    switch (kind) {
        case Kind::memoryOnly:
            return "SÓ na memória (" + reason + ")";
        case Kind::recoveredFromUnreadable:
            return "cifrado; arquivo antigo ilegível guardado à parte (" + reason + ")";
        case Kind::inactive:
            return "desligado";
        case Kind::encrypted:
            return "cifrado (AES-GCM) no disco";
    }
    // Reached only when kind holds a value outside the listed enumerators, such as one made by a
    // cast. It falls back to the inactive label.
    return "desligado";
}

// The checks run in order and the first one that holds wins. An inactive module reads "módulo
// desligado" even when it is also paused, and recording off outranks pause.
std::string ClipboardSummary::stateText(const ClipboardSummaryInput& input) {
    if (!input.isActive) return "módulo desligado";
    if (!input.recordingEnabled) return "gravação desligada (aguardando 'Ativar histórico')";
    if (input.paused) return "PAUSADO";
    return "gravando";
}

std::string ClipboardSummary::itemsPart(const std::vector<ClipboardItem>& items) {
    // std::map keeps the kind words sorted, so the breakdown comes out alphabetical, e.g.
    // "arquivos 1, link 1, texto 3", whatever order the items are in.
    std::map<std::string, std::int64_t> kinds;
    std::int64_t pinned = 0;
    for (const auto& item : items) {
        ++kinds[ClipboardRecorder::kindWord(item.content)];
        if (item.isPinned) ++pinned;
    }
    // The parenthesis opened here is closed at the return. With no items the kind breakdown is
    // skipped, giving "itens: 0 (fixados 0)".
    std::string text = "itens: " + text::formatUnsigned(items.size()) + " (fixados " + text::formatInteger(pinned);
    if (!kinds.empty()) {
        std::vector<std::string> parts;
        for (const auto& [name, count] : kinds) parts.push_back(name + " " + text::formatInteger(count));
        text += "; " + text::join(parts, ", ");
    }
    return text + ")";
}

std::string ClipboardSummary::line(const ClipboardSummaryInput& input, const std::vector<ClipboardItem>& items) {
    std::vector<std::string> parts;
    parts.push_back(stateText(input));
    parts.push_back(input.monitorRunning ? "monitor: ativo" : "monitor: parado");
    parts.push_back(itemsPart(items));
    parts.push_back(input.retentionLine);
    parts.push_back("limite por item: " + text::formatInteger(input.itemLimitMB) + " MB");
    parts.push_back("apps ignorados: " + text::formatUnsigned(input.ignoredAppCount));
    parts.push_back("armazenamento: " + input.storage.label());
    parts.push_back("gravados nesta sessão: " + text::formatInteger(input.capturedCount));
    // ignoredCounts is a map, so reasons print in key order. An empty map prints "0" instead of
    // leaving the part blank.
    std::string ignored;
    for (const auto& [reason, count] : input.ignoredCounts) {
        if (!ignored.empty()) ignored += ", ";
        ignored += reason + " " + text::formatInteger(count);
    }
    parts.push_back("ignorados nesta sessão: " + (ignored.empty() ? std::string("0") : ignored));
    parts.push_back(std::string("colar ao clicar: ") + (input.pasteOnClick ? "sim" : "não"));
    parts.push_back(std::string("Acessibilidade (colar): ") +
                    (input.accessibilityGranted ? "liberada" : "não liberada"));
    parts.push_back(input.captureSummary);
    // The error is appended last and only when set, so a line with an error always ends with it.
    if (input.lastStorageError) parts.push_back("último erro: " + *input.lastStorageError);
    return text::join(parts, "; ");
}

std::string ClipboardSummary::activatedLogLine(bool recordingEnabled) {
    return std::string("módulo ligado (gravação: ") + (recordingEnabled ? "sim" : "não") + ")";
}

std::string ClipboardSummary::purgeLogLine(std::int64_t retentionDays, std::size_t removed,
                                           const std::optional<std::string>& skippedReason) {
    std::string text = "retenção=" + text::formatInteger(retentionDays) + " dias, purgados=";
    // When a reason is given, removed is ignored: the count prints as 0, followed by the reason in
    // parentheses.
    if (skippedReason) return text + "0 (" + *skippedReason + ")";
    return text + text::formatUnsigned(removed);
}

std::string ClipboardSummary::clearLogLine(std::size_t removed, bool includePinned) {
    return "limpar tudo: " + text::formatUnsigned(removed) +
           " itens removidos (fixados incluídos: " + (includePinned ? "sim" : "não") + ")";
}

}  // namespace kelo
