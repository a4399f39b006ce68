/*
 * Holds the screenshot watcher's small decisions and builds its Portuguese status, log, consent
 * and diagnostic lines. Each function is pure: it joins fixed phrases with numbers from the text
 * formatters and, for the copy time, a clock read in the given time zone.
 */
#include "core/clipboard/CaptureTexts.hpp"

#include "core/support/PathText.hpp"
#include "core/text/DateText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

// Both stored flags must be true; consent alone or the switch alone leaves the feature off.
bool CaptureTexts::isEnabled(bool storedEnabled, bool storedConsent) {
    return storedEnabled && storedConsent;
}

// Rejects an unknown size, a negative size and anything above 50,000,000; exactly 50,000,000 is
// readable.
bool CaptureTexts::screenshotReadable(std::optional<std::int64_t> byteCount) {
    return byteCount && *byteCount >= 0 && *byteCount <= maxScreenshotBytes;
}

// The extension is lowercased before the comparison, so "Screenshot.PNG" is copied as it is.
bool CaptureTexts::copiedAsIs(std::string_view fileName) {
    return text::lowercased(PathText::pathExtension(fileName)) == "png";
}

// The plural "arquivos" is used for any count, including 1.
std::string CaptureTexts::statusWatching(std::size_t existingFiles) {
    return "observando (" + text::formatUnsigned(existingFiles) + " arquivos já existentes serão ignorados)";
}

// The time is formatted as HH:mm:ss in `timeZoneID`. Any kind other than screenshot gets the
// recording phrase.
std::string CaptureTexts::statusCopied(CaptureKind kind, Date at, std::string_view timeZoneID) {
    const std::string clock = text::formatDate(at, "HH:mm:ss", timeZoneID);
    return kind == CaptureKind::screenshot ? "última: print copiado às " + clock
                                           : "última: gravação copiada às " + clock;
}

std::string CaptureTexts::logWatching(std::string_view folderDescription) {
    return "observando a pasta (" + std::string(folderDescription) + ")";
}

std::string CaptureTexts::logScreenshotCopied(std::uint64_t byteCount) {
    return "print copiado para o clipboard (" + text::formatUnsigned(byteCount) + " bytes)";
}

// The folder path goes into the first paragraph; "\n\n" separates the four paragraphs.
std::string CaptureTexts::consentInformativeText(std::string_view folderPath) {
    return "O Kelo vai olhar a pasta onde o sistema salva as capturas (agora: " + std::string(folderPath) +
           ") e, quando aparecer um print ou uma gravação NOVOS, copiar para o clipboard: a imagem (print) ou o "
           "arquivo (gravação). Arquivos que já estavam lá são ignorados.\n\n"
           "O Kelo só lê a lista de arquivos e o conteúdo dos prints novos. Nada sai do seu computador.\n\n"
           "No Linux o sistema não pergunta nada: basta que a pasta possa ser lida pelo seu usuário. Se não puder, "
           "esta função não funciona (dá para ajustar as permissões da pasta e ligar de novo).\n\n"
           "Quando o histórico do Clipboard estiver ligado, a captura também entra nele (origem \"print\" ou "
           "\"gravação\").";
}

// Flags become "ligada"/"desligada" and "sim"/"não"; the counts are formatted as signed integers.
std::string CaptureTexts::diagnosticSummary(const WatcherSummary& s) {
    return "capturas: " + std::string(s.enabled ? "ligada" : "desligada") +
           " (consentimento: " + (s.consentGiven ? "sim" : "não") + "; observando: " + (s.watching ? "sim" : "não") +
           "; pasta: " + s.folderText + "; prints " + text::formatInteger(s.copiedScreenshots) + ", gravações " +
           text::formatInteger(s.copiedRecordings) + ", falhas " + text::formatInteger(s.failures) +
           "; estado: " + s.status + ")";
}

}  // namespace kelo
