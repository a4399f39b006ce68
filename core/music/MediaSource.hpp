#pragma once

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What produced a source. Stored by case name.
enum class MediaSourceKind { spotify, music, safariTab, generic, systemNowPlaying };
inline constexpr std::array kAllMediaSourceKinds{MediaSourceKind::spotify, MediaSourceKind::music,
                                                 MediaSourceKind::safariTab, MediaSourceKind::generic,
                                                 MediaSourceKind::systemNowPlaying};

// The declaration order is the ranking order: playing before paused before unknown.
enum class MediaPlaybackState { playing, paused, unknown };

enum class MediaCapability { play, pause, next, seek, previous };

std::string toString(MediaSourceKind kind);
std::string toString(MediaPlaybackState state);
std::string toString(MediaCapability capability);
std::optional<MediaSourceKind> mediaSourceKindFromString(std::string_view text);
std::optional<MediaPlaybackState> mediaPlaybackStateFromString(std::string_view text);
std::optional<MediaCapability> mediaCapabilityFromString(std::string_view text);

// One player or tab the user can see and command.
struct MediaSource {
    // The player's bundle identifier for an application player; "system:…" or "safari:…" otherwise.
    std::string id;
    MediaSourceKind kind = MediaSourceKind::generic;
    std::string title;
    std::string subtitle;
    std::string originName;
    MediaPlaybackState state = MediaPlaybackState::unknown;
    std::set<MediaCapability> capabilities;
    std::optional<std::string> bundleID;
    std::optional<std::string> parentBundleID;
    std::optional<std::string> host;

    bool can(MediaCapability capability) const { return capabilities.count(capability) != 0; }
    bool canTogglePlayback() const { return can(MediaCapability::play) || can(MediaCapability::pause); }
    bool isPlaying() const { return state == MediaPlaybackState::playing; }
    bool isAppPlayer() const { return kind != MediaSourceKind::safariTab; }

    bool operator==(const MediaSource&) const = default;
};

// The sources best first; `isPinned` when the first is there because the user pinned it.
struct MediaSourceList {
    std::vector<MediaSource> ordered;
    bool isPinned = false;

    // The first source, or nothing for an empty list.
    std::optional<MediaSource> primary() const;
    // Every source after the first.
    std::vector<MediaSource> compact() const;

    bool operator==(const MediaSourceList&) const = default;
};

}  // namespace kelo
