#pragma once

#include "core/shell/MissionControlDetector.hpp"
#include "core/shell/MissionControlSnapshotLog.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <vector>

namespace kelo {

// What the Mission Control monitor keeps between polls: each raw reading goes
// through the hysteresis, every distinct window set into the snapshot log.
struct MissionControlTracker {
    bool isActive = false;
    MissionControlReading lastReading = MissionControlReading::inactive();
    MissionControlHysteresis hysteresis{false, 2};
    MissionControlSnapshotLog snapshotLog;
    std::optional<MissionControlSnapshot> lastActiveSnapshot;

    MissionControlTracker();

    // At start: confirmation begins again from the current stable state.
    void begin();
    // At stop: the stable state is forgotten; the log and the last positive snapshot stay for the report.
    void end();
    // One poll. The new stable state when this reading flips it.
    std::optional<bool> sample(const std::vector<MissionControlWindow>& windows, const std::vector<Rect>& screenFrames,
                               Date now);
};

}  // namespace kelo
