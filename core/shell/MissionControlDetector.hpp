#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kelo {

// A window of the Dock or of the window-manager process.
struct MissionControlWindow {
    // Empty when the window server gives none.
    std::string ownerName;
    // Known only for the two processes the monitor looks up.
    std::optional<std::string> ownerBundleID;
    int layer = 0;
    // Window-server coordinates (top-left of the main screen, y down).
    Rect bounds;
    bool isOnScreen = true;

    bool isDock() const;
    bool isWindowManager() const;
    bool operator==(const MissionControlWindow&) const = default;
};

struct MissionControlReading {
    bool active = false;
    int dockWindowCount = 0;
    std::string reason;

    static MissionControlReading inactive() { return {false, 0, "sem leitura ainda"}; }
    bool operator==(const MissionControlReading&) const = default;
};

namespace MissionControlDetector {

// The smaller of the horizontal and vertical shares of `screen` that `window` covers; 0 without overlap.
double coverage(const Rect& window, const Rect& screen);
// The largest coverage over the screens; 0 without screens.
double bestCoverage(const Rect& window, const std::vector<Rect>& screens);
MissionControlReading evaluate(const std::vector<MissionControlWindow>& windows, const std::vector<Rect>& screenFrames);

}  // namespace MissionControlDetector

// The stable state flips only after `confirmReads` raw readings in a row disagree with it.
struct MissionControlHysteresis {
    bool stable = false;
    int streak = 0;
    int confirmReads = 1;

    MissionControlHysteresis(bool initial, int confirmReads);
    // The new stable state when this reading flips it.
    std::optional<bool> feed(bool raw);
    void reset(bool to);
};

}  // namespace kelo
