/*
 * Converts the media source enums to and from their text names, and picks the primary source out
 * of an ordered list. Each fromString parses by passing the text to enumFromString with an array
 * of the values to try. The three toString functions and these arrays must therefore agree on
 * every enumerator.
 */
#include "core/music/MediaSource.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

namespace {
// A value left out of these arrays can never be parsed from text, even though toString names it.
constexpr std::array kAllStates{MediaPlaybackState::playing, MediaPlaybackState::paused, MediaPlaybackState::unknown};
constexpr std::array kAllCapabilities{MediaCapability::play, MediaCapability::pause, MediaCapability::next,
                                      MediaCapability::seek, MediaCapability::previous};
}  // namespace

std::string toString(MediaSourceKind kind) {
    switch (kind) {
        case MediaSourceKind::spotify:
            return "spotify";
        case MediaSourceKind::music:
            return "music";
        case MediaSourceKind::safariTab:
            return "safariTab";
        case MediaSourceKind::generic:
            return "generic";
        case MediaSourceKind::systemNowPlaying:
            return "systemNowPlaying";
    }
    // Reached only for a value outside the enumerators, as with the fallbacks below.
    return "generic";
}

std::string toString(MediaPlaybackState state) {
    switch (state) {
        case MediaPlaybackState::playing:
            return "playing";
        case MediaPlaybackState::paused:
            return "paused";
        case MediaPlaybackState::unknown:
            return "unknown";
    }
    return "unknown";
}

std::string toString(MediaCapability capability) {
    switch (capability) {
        case MediaCapability::play:
            return "play";
        case MediaCapability::pause:
            return "pause";
        case MediaCapability::next:
            return "next";
        case MediaCapability::seek:
            return "seek";
        case MediaCapability::previous:
            return "previous";
    }
    return "play";
}

std::optional<MediaSourceKind> mediaSourceKindFromString(std::string_view text) {
    return enumFromString<MediaSourceKind>(text, kAllMediaSourceKinds);
}
std::optional<MediaPlaybackState> mediaPlaybackStateFromString(std::string_view text) {
    return enumFromString<MediaPlaybackState>(text, kAllStates);
}
std::optional<MediaCapability> mediaCapabilityFromString(std::string_view text) {
    return enumFromString<MediaCapability>(text, kAllCapabilities);
}

// Returns the first of ordered, by value, or nothing when the list is empty.
std::optional<MediaSource> MediaSourceList::primary() const {
    if (ordered.empty()) return std::nullopt;
    return ordered.front();
}

// Returns everything after the primary: three sources give two, and one or none give an empty
// list.
std::vector<MediaSource> MediaSourceList::compact() const {
    if (ordered.size() < 2) return {};
    return {ordered.begin() + 1, ordered.end()};
}

}  // namespace kelo
