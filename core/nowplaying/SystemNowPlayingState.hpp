#pragma once

#include "core/music/NowPlayingTrack.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>

namespace kelo {

// What the application the system elected as now playing reports, as the
// adapter's payload gave it.
struct SystemNowPlayingState {
    std::string bundleID;  // of the reporting process; never empty
    std::optional<std::string> parentBundleID;  // its parent application, as reported (may be empty)
    std::string title;  // never empty
    std::string artist;  // empty when not reported
    std::optional<std::string> album;
    bool isPlaying = false;
    std::optional<double> duration;  // seconds, only when greater than 0
    double elapsedAtReference = 0;  // seconds played at referenceDate
    Date referenceDate;
    double playbackRate = 1;
    std::optional<Bytes> artworkData;  // never empty
    std::optional<std::string> artworkMimeType;
    std::optional<std::string> uniqueID;

    // The parent application when one is named, else the reporting process.
    const std::string& appBundleID() const;
    NowPlayingTrack track() const;

    bool operator==(const SystemNowPlayingState&) const = default;
};

}  // namespace kelo
