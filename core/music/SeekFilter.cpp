/*
 * Holds at most one pending seek and judges each later position report against it. begin stores
 * the seek, expectedPosition projects where the track should be by now, and resolve either accepts
 * the report or shows that projection instead. The pending seek is dropped by a report close to
 * the projection, a report for another track, the end of the hold window, or cancel.
 */
#include "core/music/SeekFilter.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

void SeekFilter::begin(double target, Date at, bool isPlaying, std::string trackIdentity) {
    pending_ = PendingSeek{target, at, isPlaying, std::move(trackIdentity)};
}

std::optional<double> SeekFilter::expectedPosition(Date date) const {
    if (!pending_) return std::nullopt;
    if (!pending_->wasPlaying) return pending_->target;
    // The elapsed time is floored at zero, so a report stamped before the seek expects the bare
    // target: target 90 with a report 3 s early gives 90, not 87.
    return pending_->target + std::max(0.0, secondsBetween(pending_->issuedAt, date));
}

SeekResolution SeekFilter::resolve(double reported, Date reportedAt, const std::string& trackIdentity,
                                   std::optional<double> duration) {
    if (!pending_) return {true, reported};
    if (pending_->trackIdentity != trackIdentity) {
        pending_.reset();
        return {true, reported};
    }
    double expected = *expectedPosition(reportedAt);
    // The track cannot be past its end: an expected 91 with a duration of 90.5 becomes 90.5. A
    // missing or non-positive duration leaves the expected position as it is.
    if (duration && *duration > 0 && *duration < expected) expected = *duration;
    // A report that is not a number is as far as can be: held while the window lasts.
    if (std::isfinite(reported) && std::abs(reported - expected) <= tolerance) {
        pending_.reset();
        return {true, reported};
    }
    // The comparison is >=, so a report exactly 1.5 s after the seek is accepted.
    if (secondsBetween(pending_->issuedAt, reportedAt) >= holdWindow) {
        pending_.reset();
        return {true, reported};
    }
    return {false, expected};
}

}  // namespace kelo
