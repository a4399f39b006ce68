/*
 * Turns the artwork chain's attempts into Portuguese diagnostic text. finalReason sums up failed
 * attempts in one sentence, and lines numbers each attempt, then ends with the used source or a
 * reason. describe always starts with four fixed lines and appends the output of lines only when
 * the download is on and something was recorded.
 */
#include "core/artwork/ArtworkDiagnostics.hpp"

#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

namespace ArtworkChainText {

std::string finalReason(const std::vector<ArtworkAttempt>& attempts) {
    if (attempts.empty()) return "nenhuma fonte tentada";
    std::vector<std::string> parts;
    parts.reserve(attempts.size());
    // Label and outcome are joined directly instead of calling text(), which keeps URLs out of the
    // reason.
    for (const ArtworkAttempt& attempt : attempts) parts.push_back(label(attempt.source) + ": " + attempt.outcome);
    return "nenhuma fonte entregou uma imagem (" + text::join(parts, "; ") + ")";
}

std::vector<std::string> lines(const std::vector<ArtworkAttempt>& attempts, std::optional<ArtworkSource> usedSource,
                               const std::optional<std::string>& finalReason) {
    std::vector<std::string> out;
    // The loop below then adds nothing, but a used source or a reason can still follow the
    // placeholder.
    if (attempts.empty()) out.emplace_back("capa tentativas: nenhuma ainda");
    for (std::size_t i = 0; i < attempts.size(); ++i) {
        out.push_back("capa tentativa " + text::formatUnsigned(i + 1) + ": " + attempts[i].text());
    }
    // A used source wins, and any reason passed with it is dropped.
    if (usedSource) {
        out.push_back("capa fonte usada: " + label(*usedSource));
    } else if (finalReason && !finalReason->empty()) {
        out.push_back("capa motivo final da falha: " + *finalReason);
    }
    return out;
}

}  // namespace ArtworkChainText

namespace ArtworkDiagnostics {

std::string describe(bool enabled, const std::optional<std::string>& source, const std::optional<std::string>& url,
                     const ArtworkStatus& status, const std::vector<ArtworkAttempt>& attempts,
                     std::optional<ArtworkSource> usedSource, const std::optional<std::string>& finalReason) {
    std::vector<std::string> out = {
        std::string("capa: download do Spotify ") + (enabled ? "ligado" : "desligado"),
        "capa fonte: " + source.value_or("nenhuma"),
        "capa URL: " + url.value_or("nenhuma"),
        "capa estado: " + status.description(),
    };
    // A finalReason that is present but empty passes this test, so lines() still adds attempt
    // lines or the placeholder while skipping the empty reason itself.
    if (enabled && (!attempts.empty() || usedSource || finalReason)) {
        for (std::string& line : ArtworkChainText::lines(attempts, usedSource, finalReason)) {
            out.push_back(std::move(line));
        }
    }
    return text::join(out, "\n");
}

}  // namespace ArtworkDiagnostics

}  // namespace kelo
