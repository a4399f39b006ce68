#pragma once

#include "core/music/MediaSource.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::MediaSourceDeduper {

inline constexpr std::string_view spotifyBundleID = "com.spotify.client";
inline constexpr std::string_view musicBundleID = "com.apple.Music";
inline constexpr std::string_view safariBundleID = "com.apple.Safari";

// Spotify and Music, which are read directly rather than through the system feed.
bool isNativePlayer(const std::optional<std::string>& bundleID);

// Drops the system feed's report of Spotify or Music, listed or not.
std::vector<MediaSource> dropNativeDuplicates(const std::vector<MediaSource>& sources);

// Drops the system feed's report of Safari when a tab shows the same title, or
// one title contains the other and the shorter has more than 3 characters.
std::vector<MediaSource> dropSafariDuplicates(const std::vector<MediaSource>& sources);

// Both steps, native first. Every step keeps the order of what it keeps.
std::vector<MediaSource> apply(const std::vector<MediaSource>& sources);

// The comparison key of a title: lower case, white-space runs as one space, no
// blanks at the ends (canonically composed, so accents typed either way match).
std::string titleKey(std::string_view title);

}  // namespace kelo::MediaSourceDeduper
