#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the running copy of Kelo lives, as far as keeping its grants and its
// login item goes.
enum class AppLocation { stable, derivedData, buildFolder, temporary, other };

std::string label(AppLocation location);
// Advice for a location that will not last, or none for a stable one.
std::optional<std::string> warning(AppLocation location);

namespace AppLocationClassifier {

// Where a copy is expected to stay put on this desktop.
inline constexpr const char* stableAppPath = "~/.local/bin/kelo";

// Both paths are standardised first (empty and "." components dropped, ".."
// resolved, trailing "/" removed); every test is a case-sensitive text test.
AppLocation classify(std::string_view bundlePath, std::string_view home);

// The lexical standardisation classify() applies.
std::string standardizedPath(std::string_view path);

}  // namespace AppLocationClassifier

}  // namespace kelo
