#pragma once

#include "core/lyrics/LyricsResult.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

namespace LyricsDiagnostics {

// The lyrics line of the diagnostics summary.
std::string describe(bool enabled, std::string_view stateLabel, const std::optional<LyricsLookupResult>& lookup);

}  // namespace LyricsDiagnostics

namespace LyricsDiagnosticsLabel {

// "letra sincronizada", "letra sem sincronia", "instrumental" or "sem letra".
std::string kind(const std::optional<LyricsResult>& result);

}  // namespace LyricsDiagnosticsLabel

}  // namespace kelo
