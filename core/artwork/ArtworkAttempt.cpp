/*
 * Maps each artwork source to a raw text that can be stored and read back, and to a display label.
 * It also formats one attempt as a single line built from the label, the outcome and an optional
 * URL.
 */
#include "core/artwork/ArtworkAttempt.hpp"

#include "core/support/EnumText.hpp"

#include <array>

namespace kelo {

std::string toString(ArtworkSource source) {
    switch (source) {
        case ArtworkSource::appleScript:
            return "appleScript";
        case ArtworkSource::spotifyOEmbed:
            return "spotifyOEmbed";
        case ArtworkSource::iTunes:
            return "iTunes";
    }
    // Reached only by a value outside the three enumerators.
    return "appleScript";
}

std::optional<ArtworkSource> artworkSourceFromString(std::string_view text) {
    // enumFromString tries the values in this array, so a source missing from it could never be
    // read back.
    static constexpr std::array all = {ArtworkSource::appleScript, ArtworkSource::spotifyOEmbed, ArtworkSource::iTunes};
    return enumFromString<ArtworkSource>(text, all);
}

std::string label(ArtworkSource source) {
    switch (source) {
        case ArtworkSource::appleScript:
            return "AppleScript (artwork url)";
        case ArtworkSource::spotifyOEmbed:
            return "oEmbed do Spotify";
        case ArtworkSource::iTunes:
            return "iTunes Search";
    }
    return "AppleScript (artwork url)";
}

std::string ArtworkAttempt::text() const {
    std::string out = label(source) + ": " + outcome;
    // An empty URL counts as absent, so no empty brackets are printed.
    if (url && !url->empty()) out += " [" + *url + "]";
    return out;
}

}  // namespace kelo
