/*
 * Builds the displayed source for an application player's current track and uses the bundle id as
 * the source id.
 */
#include "core/music/MediaSourceMapper.hpp"

namespace kelo::MediaSourceMapper {

MediaSource appSource(const NowPlayingTrack& track, const std::string& bundleID) {
    MediaSource source;
    source.id = bundleID;
    source.title = track.title;
    source.subtitle = track.artist;
    // A track maps only to playing or paused, never to unknown.
    source.state = track.isPlaying ? MediaPlaybackState::playing : MediaPlaybackState::paused;
    const bool isSpotify = bundleID == "com.spotify.client";
    const bool isMusic = bundleID == "com.apple.Music";
    if (isSpotify || isMusic) {
        source.kind = isSpotify ? MediaSourceKind::spotify : MediaSourceKind::music;
        source.originName = isSpotify ? "Spotify" : "Música";
        source.capabilities = {MediaCapability::play, MediaCapability::pause, MediaCapability::next};
        // Seek needs a known, positive length; a missing or zero duration leaves it out.
        if (track.duration && *track.duration > 0) source.capabilities.insert(MediaCapability::seek);
    } else {
        // No capabilities are set here, so such a source takes no command.
        source.kind = MediaSourceKind::generic;
        source.originName = "Outro player (experimental)";
    }
    return source;
}

}  // namespace kelo::MediaSourceMapper
