/*
 * Turns the adapter's reported state into the application's NowPlayingTrack. The source id is the
 * parent application when one is named and non-empty, otherwise the reporting process.
 */
#include "core/nowplaying/SystemNowPlayingState.hpp"

namespace kelo {

const std::string& SystemNowPlayingState::appBundleID() const {
    // An empty parent counts as none, since the adapter may report it empty.
    if (parentBundleID && !parentBundleID->empty()) return *parentBundleID;
    return bundleID;
}

NowPlayingTrack SystemNowPlayingState::track() const {
    NowPlayingTrack track;
    track.title = title;
    track.artist = artist;
    track.album = album;
    // Only a positive duration is copied; zero or a negative value leaves the track's duration
    // unset.
    if (duration && *duration > 0) track.duration = duration;
    track.isPlaying = isPlaying;
    track.elapsedAtReference = elapsedAtReference;
    track.referenceDate = referenceDate;
    track.playbackRate = playbackRate;
    track.sourceBundleID = appBundleID();
    track.artworkData = artworkData;
    track.trackID = uniqueID;
    return track;
}

}  // namespace kelo
