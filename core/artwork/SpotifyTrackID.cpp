/*
 * Pulls a bare track id out of trimmed input according to its form. A "spotify:" URI must split
 * into exactly three colon pieces with "track" in the middle. An http or https link must be on the
 * Spotify web host and have a segment after its first "track" segment. Anything else must itself
 * be an id. Every route ends in isValidID.
 */
#include "core/artwork/SpotifyTrackID.hpp"

#include "core/artwork/ArtworkHosts.hpp"
#include "core/support/URL.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo::SpotifyTrackID {

namespace {

bool hasASCIIPrefixIgnoringCase(std::string_view text, std::string_view lowerPrefix) {
    if (text.size() < lowerPrefix.size()) return false;
    for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
        char c = text[i];
        // Only ASCII A to Z are folded, so the prefix passed in must already be lowercase.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPrefix[i]) return false;
    }
    return true;
}

std::optional<std::string> validOrNone(std::string text) {
    if (!isValidID(text)) return std::nullopt;
    return text;
}

}  // namespace

bool isValidID(std::string_view text) {
    if (text.size() < minIDLength || text.size() > maxIDLength) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::optional<std::string> normalize(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string trimmed = text::trimmed(*text, text::WhitespaceSet::whitespacesAndNewlines);
    // The length bound counts graphemes, measured after trimming.
    if (trimmed.empty() || text::hasMoreGraphemesThan(trimmed, maxInputLength)) return std::nullopt;

    if (hasASCIIPrefixIgnoringCase(trimmed, "spotify:")) {
        std::vector<std::string> pieces = text::split(trimmed, ':');
        // The size check keeps "tracks" or "trackx" out, which the prefix test alone would accept.
        if (pieces.size() != 3 || pieces[1].size() != 5 || !hasASCIIPrefixIgnoringCase(pieces[1], "track")) {
            return std::nullopt;
        }
        return validOrNone(std::move(pieces[2]));
    }

    if (hasASCIIPrefixIgnoringCase(trimmed, "http://") || hasASCIIPrefixIgnoringCase(trimmed, "https://")) {
        const auto url = URL::parse(trimmed);
        if (!url || url->host != ArtworkHosts::spotifyWeb) return std::nullopt;
        const std::vector<std::string> components = url->pathComponents();
        // The segment is matched case-sensitively, and only the segment right after the first
        // "track" is taken.
        const auto track = std::find(components.begin(), components.end(), "track");
        if (track == components.end() || track + 1 == components.end()) return std::nullopt;
        return validOrNone(*(track + 1));
    }

    return validOrNone(trimmed);
}

}  // namespace kelo::SpotifyTrackID
