#pragma once

#include "core/support/Date.hpp"

#include <optional>
#include <string>

namespace kelo {

// A seek sent to a player whose reports have not caught up yet.
struct PendingSeek {
    double target = 0;  // seconds
    Date issuedAt;
    bool wasPlaying = false;  // the track played when the seek was issued
    std::string trackIdentity;  // NowPlayingTrack::identity of the track sought

    bool operator==(const PendingSeek&) const = default;
};

// Whether a player's report is taken, and the position to show.
struct SeekResolution {
    bool accept = true;
    double position = 0;

    bool operator==(const SeekResolution&) const = default;
};

// For a short while after a seek, a report far from where the seek should
// have taken the track is the player's old position: the expected one is
// shown instead. A report near it, a report for another track, or the end of
// the hold window lets the player's word win again.
class SeekFilter {
public:
    static constexpr double holdWindow = 1.5;  // seconds
    static constexpr double tolerance = 2.0;  // seconds

    const std::optional<PendingSeek>& pending() const { return pending_; }

    // Replaces any earlier pending seek.
    void begin(double target, Date at, bool isPlaying, std::string trackIdentity);
    void cancel() { pending_.reset(); }

    // Where the track should be at `date`: the target, moved on by the time
    // since the seek while it plays. None without a pending seek.
    std::optional<double> expectedPosition(Date date) const;
    // The report's verdict; clears the pending seek unless the report is held back.
    SeekResolution resolve(double reported, Date reportedAt, const std::string& trackIdentity,
                           std::optional<double> duration);

    bool operator==(const SeekFilter&) const = default;

private:
    std::optional<PendingSeek> pending_;
};

}  // namespace kelo
