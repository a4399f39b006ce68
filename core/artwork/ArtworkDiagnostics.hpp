#pragma once

#include "core/artwork/ArtworkAttempt.hpp"
#include "core/artwork/ArtworkStatus.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// The texts the chain's attempts become.
namespace ArtworkChainText {

// "nenhuma fonte tentada", or "nenhuma fonte entregou uma imagem (label: outcome; …)" (URLs left out).
std::string finalReason(const std::vector<ArtworkAttempt>& attempts);

// One numbered line per attempt ("capa tentativas: nenhuma ainda" without any), then the used
// source, or else a final reason that is not empty.
std::vector<std::string> lines(const std::vector<ArtworkAttempt>& attempts, std::optional<ArtworkSource> usedSource,
                               const std::optional<std::string>& finalReason);

}  // namespace ArtworkChainText

// The cover block of the music module's diagnostics.
namespace ArtworkDiagnostics {

// Four lines (switch, source, URL, status), then, with the download on and an
// attempt, a used source or a final reason (even empty), the chain's lines;
// joined with line feeds, none after the last.
std::string describe(bool enabled, const std::optional<std::string>& source, const std::optional<std::string>& url,
                     const ArtworkStatus& status, const std::vector<ArtworkAttempt>& attempts,
                     std::optional<ArtworkSource> usedSource, const std::optional<std::string>& finalReason);

}  // namespace ArtworkDiagnostics

}  // namespace kelo
