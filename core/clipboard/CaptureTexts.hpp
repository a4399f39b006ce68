#pragma once

#include "core/clipboard/CaptureWatchState.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The screenshot watcher's settings, limits and texts.
namespace CaptureTexts {

// User-defaults keys.
inline constexpr std::string_view enabledKey = "kelo.capture.enabled";
inline constexpr std::string_view consentGivenKey = "kelo.capture.consentGiven";
inline constexpr std::string_view folderKey = "kelo.capture.folder";

// Looks a new capture gets before it is given up, and the look interval while one waits.
inline constexpr int maxTicks = 600;
inline constexpr double pollIntervalSeconds = 0.5;
// Screenshots larger than this are not read.
inline constexpr std::int64_t maxScreenshotBytes = 50000000;

// The feature is on only when switched on and consented to.
bool isEnabled(bool storedEnabled, bool storedConsent);
// A screenshot is read when its size is known and at most 50,000,000 bytes.
bool screenshotReadable(std::optional<std::int64_t> byteCount);
// A ".png" goes to the clipboard byte for byte; other images are converted to PNG.
bool copiedAsIs(std::string_view fileName);

// Status lines.
inline constexpr std::string_view statusOff = "desligado";
inline constexpr std::string_view statusNoAccess =
    "sem acesso à pasta (confira se ela existe e se o seu usuário pode lê-la)";
inline constexpr std::string_view statusCannotWatch = "não consegui abrir a pasta para observar";
inline constexpr std::string_view statusFolderGone =
    "a pasta observada foi movida ou apagada; desligue e ligue de novo";
inline constexpr std::string_view statusLookFailed = "falha ao ler a pasta";
inline constexpr std::string_view statusScreenshotUnreadable =
    "não consegui ler o print (grande demais ou formato não suportado)";
inline constexpr std::string_view statusScreenshotNotCopied = "não consegui copiar o print";
inline constexpr std::string_view statusRecordingNotCopied = "não consegui copiar a gravação";
// "observando (3 arquivos já existentes serão ignorados)".
std::string statusWatching(std::size_t existingFiles);
// "última: print copiado às 14:05:09", "última: gravação copiada às …", in
// the given time zone (empty: the machine's).
std::string statusCopied(CaptureKind kind, Date at, std::string_view timeZoneID = "");

// Log lines (category "capturas").
inline constexpr std::string_view logTurnedOff = "observação das capturas desligada";
inline constexpr std::string_view logCannotList = "não consegui listar a pasta: acesso negado ou pasta indisponível";
inline constexpr std::string_view logCannotWatch = "inotify_add_watch falhou";
inline constexpr std::string_view logFolderGone = "pasta observada sumiu";
inline constexpr std::string_view logScreenshotUnreadable = "print não lido";
inline constexpr std::string_view logRecordingCopied = "gravação copiada para o clipboard";
std::string logWatching(std::string_view folderDescription);
std::string logScreenshotCopied(std::uint64_t byteCount);

// The one-time consent question.
inline constexpr std::string_view consentMessage = "Copiar prints e gravações para o clipboard?";
inline constexpr std::string_view consentAccept = "Ligar";
inline constexpr std::string_view consentDecline = "Agora não";
// Four paragraphs separated by an empty line; the folder's full path in the first.
std::string consentInformativeText(std::string_view folderPath);

// The folder chooser.
inline constexpr std::string_view chooserPrompt = "Observar esta pasta";
inline constexpr std::string_view chooserMessage = "Escolha a pasta onde seus prints e gravações são salvos.";

struct WatcherSummary {
    bool enabled = false;
    bool consentGiven = false;
    bool watching = false;
    std::string folderText;
    std::int64_t copiedScreenshots = 0;
    std::int64_t copiedRecordings = 0;
    std::int64_t failures = 0;
    std::string status;
};
// "capturas: ligada (consentimento: sim; observando: sim; pasta: …; prints 1, gravações 0, falhas 0; estado: …)".
std::string diagnosticSummary(const WatcherSummary& summary);

}  // namespace CaptureTexts

}  // namespace kelo
