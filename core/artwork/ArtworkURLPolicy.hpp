#pragma once

#include "core/artwork/ArtworkHosts.hpp"
#include "core/support/URL.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Which image addresses may be fetched at all: https on an allowed image host,
// no user information, at most 512 characters.
namespace ArtworkURLPolicy {

inline constexpr std::size_t maxLength = 512;
inline constexpr const auto& allowedHostSuffixes = ArtworkHosts::imageSuffixes;

// The address the text names, trimmed of white space and line breaks, when it
// passes every check; nothing otherwise.
std::optional<URL> validate(std::string_view text);

// Whether a lower-case host is an allowed suffix or ends with "." and one.
bool isAllowedHost(std::string_view host);

// The longest host quoted whole (a DNS name has at most 253 characters).
inline constexpr std::size_t maxDiagnosticHostCharacters = 253;

// The host to quote in a diagnostic about the text: the parser's host with
// control characters removed, cut to maxDiagnosticHostCharacters with "…",
// "?" when the text does not parse or the rest is empty.
std::string diagnosticHost(std::string_view text);

}  // namespace ArtworkURLPolicy

}  // namespace kelo
