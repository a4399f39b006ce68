#include "core/music/NowPlayingTrack.hpp"

#include <cmath>

namespace kelo {

double NowPlayingTrack::elapsed(Date date) const {
    double result = elapsedAtReference;
    if (isPlaying) result += secondsBetween(referenceDate, date) * playbackRate;
    // NaN fails every comparison: treat it like a negative position.
    if (!(result >= 0)) result = 0;
    if (duration && *duration > 0 && *duration < result) return *duration;
    return result;
}

TrackQuery NowPlayingTrack::query() const {
    return TrackQuery{title, artist, album, duration};
}

std::string NowPlayingTrack::identity() const {
    return query().cacheKey();
}

}  // namespace kelo
