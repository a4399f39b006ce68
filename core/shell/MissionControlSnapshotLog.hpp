#pragma once

#include "core/shell/MissionControlDetector.hpp"
#include "core/support/Date.hpp"

#include <string>
#include <vector>

namespace kelo {

// The Dock and window-manager windows at one moment, for the diagnostics report.
struct MissionControlSnapshot {
    Date time;
    std::vector<MissionControlWindow> windows;
    std::string signature;

    MissionControlSnapshot(Date time, std::vector<MissionControlWindow> windows);
    // "owner|layer|x,y,w,h" of each on-screen Dock or window-manager window,
    // rounded to whole points, joined with ";".
    static std::string signatureOf(const std::vector<MissionControlWindow>& windows);
    bool operator==(const MissionControlSnapshot&) const = default;
};

// The latest distinct window sets, newest first.
struct MissionControlSnapshotLog {
    std::vector<MissionControlSnapshot> entries;
    int capacity = 1;

    // An empty log; the capacity is at least 1.
    explicit MissionControlSnapshotLog(int capacity);
    // False when the set looks like the newest entry's (same signature).
    bool record(const std::vector<MissionControlWindow>& windows, Date at);
    bool operator==(const MissionControlSnapshotLog&) const = default;
};

}  // namespace kelo
