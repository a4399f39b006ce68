#include "core/artwork/ArtworkURLPolicy.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo::ArtworkURLPolicy {

std::optional<URL> validate(std::string_view text) {
    const std::string trimmed = text::trimmed(text, text::WhitespaceSet::whitespacesAndNewlines);
    if (trimmed.empty() || text::hasMoreGraphemesThan(trimmed, maxLength)) return std::nullopt;
    auto url = URL::parse(trimmed);
    if (!url) return std::nullopt;
    // The parser gives the scheme and the host in lower case.
    if (url->scheme != "https") return std::nullopt;
    if (url->userInfo) return std::nullopt;  // even an empty one: "https://@host/"
    if (url->host.empty() || !isAllowedHost(url->host)) return std::nullopt;
    return std::move(*url);
}

bool isAllowedHost(std::string_view host) {
    for (std::string_view suffix : allowedHostSuffixes) {
        if (isHostWithin(host, suffix)) return true;
    }
    return false;
}

std::string diagnosticHost(std::string_view text) {
    const auto url = URL::parse(text);
    if (!url) return "?";
    std::string host;
    for (char c : url->host) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) host += c;
    }
    // A refused address can be any size; the report quotes a bounded part.
    return host.empty() ? "?" : text::truncated(host, maxDiagnosticHostCharacters);
}

}  // namespace kelo::ArtworkURLPolicy
