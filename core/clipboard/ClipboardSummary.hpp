#pragma once

#include "core/clipboard/ClipboardItem.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Where the clipboard history is kept.
struct ClipboardStorageStatus {
    enum class Kind {
        memoryOnly,  // no key: nothing is written; `reason` says why
        recoveredFromUnreadable,  // the old file could not be read and was set aside
        inactive,  // the module is off
        encrypted,
    };
    Kind kind = Kind::inactive;
    std::string reason;

    static ClipboardStorageStatus memoryOnly(std::string reason) { return {Kind::memoryOnly, std::move(reason)}; }
    static ClipboardStorageStatus recoveredFromUnreadable(std::string reason) {
        return {Kind::recoveredFromUnreadable, std::move(reason)};
    }
    static ClipboardStorageStatus inactive() { return {Kind::inactive, {}}; }
    static ClipboardStorageStatus encrypted() { return {Kind::encrypted, {}}; }

    // "SÓ na memória (…)", "cifrado; arquivo antigo ilegível guardado à parte (…)", "desligado", "cifrado (AES-GCM) no disco".
    std::string label() const;
    bool operator==(const ClipboardStorageStatus&) const = default;
};

// What the clipboard model knows of itself when the diagnostics ask.
struct ClipboardSummaryInput {
    bool isActive = false;
    bool recordingEnabled = false;
    bool paused = false;
    bool monitorRunning = false;
    std::string retentionLine;  // ClipboardRetentionDiagnostics::line
    std::int64_t itemLimitMB = 10;
    std::size_t ignoredAppCount = 0;
    ClipboardStorageStatus storage;
    std::int64_t capturedCount = 0;
    std::map<std::string, std::int64_t> ignoredCounts;  // by counted word
    bool pasteOnClick = false;
    bool accessibilityGranted = false;
    std::string captureSummary;  // CaptureTexts::diagnosticSummary
    std::optional<std::string> lastStorageError;
};

// The clipboard model's diagnostic line and log texts.
namespace ClipboardSummary {

// Set when a save fails; a later successful save clears it.
inline constexpr std::string_view saveFailedError = "falha ao gravar o histórico";

// "módulo desligado", "gravação desligada (aguardando 'Ativar histórico')", "PAUSADO" or "gravando".
std::string stateText(const ClipboardSummaryInput& input);
// "itens: 5 (fixados 1; arquivos 1, link 1, texto 3)"; "itens: 0 (fixados 0)".
std::string itemsPart(const std::vector<ClipboardItem>& items);
// Every part joined by "; ", the last error only when there is one.
std::string line(const ClipboardSummaryInput& input, const std::vector<ClipboardItem>& items);

// "módulo ligado (gravação: sim)".
std::string activatedLogLine(bool recordingEnabled);
// "retenção=7 dias, purgados=3", or with the reason a purge was refused: "retenção=7 dias, purgados=0 (…)".
std::string purgeLogLine(std::int64_t retentionDays, std::size_t removed,
                         const std::optional<std::string>& skippedReason = std::nullopt);
// "limpar tudo: 4 itens removidos (fixados incluídos: não)".
std::string clearLogLine(std::size_t removed, bool includePinned);

}  // namespace ClipboardSummary

}  // namespace kelo
