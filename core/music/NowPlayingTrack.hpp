#pragma once

#include "core/lyrics/TrackQuery.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>

namespace kelo {

// The track a player reported, as it reported it.
struct NowPlayingTrack {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    std::optional<double> duration;  // seconds
    bool isPlaying = false;
    double elapsedAtReference = 0;  // seconds, read at referenceDate
    Date referenceDate;
    double playbackRate = 1;
    std::optional<std::string> sourceBundleID;
    std::optional<Bytes> artworkData;
    std::optional<std::string> trackID;
    std::optional<std::string> artworkURL;

    // The position at `date`: advancing only while playing, never below 0, and
    // never past a positive duration.
    double elapsed(Date date) const;
    // The lyrics and artwork key, built from the fields exactly as stored.
    TrackQuery query() const;
    // The song's identity: the query's cache key.
    std::string identity() const;

    bool operator==(const NowPlayingTrack&) const = default;
};

}  // namespace kelo
