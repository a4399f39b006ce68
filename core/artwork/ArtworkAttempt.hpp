#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The steps of the resolution chain, in chain order.
enum class ArtworkSource { appleScript, spotifyOEmbed, iTunes };

// The raw value: "appleScript", "spotifyOEmbed", "iTunes".
std::string toString(ArtworkSource source);
// Only the exact raw value; "itunes" is none.
std::optional<ArtworkSource> artworkSourceFromString(std::string_view text);
// "AppleScript (artwork url)", "oEmbed do Spotify", "iTunes Search".
std::string label(ArtworkSource source);

// What one step of the chain did.
struct ArtworkAttempt {
    ArtworkSource source = ArtworkSource::appleScript;
    std::string outcome;
    std::optional<std::string> url;  // what the step requested or loaded; absent when nothing

    // The label, ": ", the outcome, and " [url]" when there is a URL that is not empty.
    std::string text() const;

    bool operator==(const ArtworkAttempt&) const = default;
};

}  // namespace kelo
