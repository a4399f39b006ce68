#pragma once

#include "core/music/MediaSource.hpp"
#include "core/music/NowPlayingTrack.hpp"

#include <string>

namespace kelo::MediaSourceMapper {

// The source that stands for an application player's current track. Spotify and
// Music take play, pause and next (seek only with a known length); any other
// player is listed but takes no command.
MediaSource appSource(const NowPlayingTrack& track, const std::string& bundleID);

}  // namespace kelo::MediaSourceMapper
