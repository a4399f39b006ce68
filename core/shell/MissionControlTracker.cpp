/*
 * Runs each sample through the detector, the snapshot log and the hysteresis, keeping the stable
 * state, the last raw reading and the last actively read snapshot for the report. begin reseeds
 * the hysteresis, and end clears the stable state but keeps the logged snapshots.
 */
#include "core/shell/MissionControlTracker.hpp"

#include "core/shell/KeloMissionControl.hpp"

namespace kelo {

MissionControlTracker::MissionControlTracker() : snapshotLog(KeloMissionControl::snapshotCapacity) {}

void MissionControlTracker::begin() {
    // Starts from the current stable state with no pending streak.
    hysteresis = MissionControlHysteresis(isActive, KeloMissionControl::confirmReads);
}

void MissionControlTracker::end() {
    isActive = false;
    hysteresis.reset(false);
}

std::optional<bool> MissionControlTracker::sample(const std::vector<MissionControlWindow>& windows,
                                                  const std::vector<Rect>& screenFrames, Date now) {
    const MissionControlReading reading = MissionControlDetector::evaluate(windows, screenFrames);
    lastReading = reading;
    // Every sample is offered to the log, active or not; record skips a set that repeats the
    // newest one.
    snapshotLog.record(windows, now);
    if (reading.active) lastActiveSnapshot = MissionControlSnapshot(now, windows);
    const std::optional<bool> flipped = hysteresis.feed(reading.active);
    if (flipped) isActive = *flipped;
    return flipped;
}

}  // namespace kelo
