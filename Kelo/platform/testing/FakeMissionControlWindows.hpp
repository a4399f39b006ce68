/*
 * Stands in for the window reader in tests: readWindows returns a copy of the test-set `windows`
 * and counts each call in `reads`, while unavailableReason reports `reason` as it was set.
 */
#pragma once

#include "Kelo/platform/MissionControlMonitor.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

class FakeMissionControlWindows final : public MissionControlWindowReading {
public:
    std::vector<MissionControlWindow> windows;
    std::optional<std::string> reason;
    int reads = 0;

    std::optional<std::string> unavailableReason() const override { return reason; }
    std::vector<MissionControlWindow> readWindows() override {
        ++reads;
        return windows;
    }
};

}  // namespace kelo
