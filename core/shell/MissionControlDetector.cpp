/*
 * Decides from Dock and window-manager window lists whether Mission Control appears open, then
 * smooths those raw readings into a stable state. The ownership tests identify the windows, and
 * coverage measures how much of a screen a window fills. evaluate combines on-screen status,
 * layer, coverage and counts into one MissionControlReading with a reason text.
 * MissionControlHysteresis then takes each raw active flag and flips its stable value only after
 * enough readings in a row disagree with it.
 */
#include "core/shell/MissionControlDetector.hpp"

#include "core/shell/KeloMissionControl.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>

namespace kelo {

// A window counts as the Dock by bundle ID or by owner name, so either one matching is enough.
bool MissionControlWindow::isDock() const {
    return ownerBundleID == KeloMissionControl::dockBundleID || ownerName == KeloMissionControl::dockOwnerName;
}

bool MissionControlWindow::isWindowManager() const {
    return ownerBundleID == KeloMissionControl::windowManagerBundleID ||
           ownerName == KeloMissionControl::windowManagerOwnerName;
}

double MissionControlDetector::coverage(const Rect& window, const Rect& screen) {
    // Written as !(x > 0) so that zero, negative and NaN sizes all give 0 instead of being divided
    // by.
    if (!(screen.width() > 0) || !(screen.height() > 0)) return 0;
    const Rect overlap = window.intersection(screen);
    // A window that only touches the screen's edge has an empty overlap and gives 0.
    if (overlap.isEmpty()) return 0;
    // Both shares must be large: a 960x752 window on a 1000x800 screen gives min(0.96, 0.94) =
    // 0.94.
    return std::min(overlap.width() / screen.width(), overlap.height() / screen.height());
}

double MissionControlDetector::bestCoverage(const Rect& window, const std::vector<Rect>& screens) {
    double best = 0;
    for (const Rect& screen : screens) best = std::max(best, coverage(window, screen));
    return best;
}

MissionControlReading MissionControlDetector::evaluate(const std::vector<MissionControlWindow>& windows,
                                                       const std::vector<Rect>& screenFrames) {
    using namespace KeloMissionControl;
    const std::string none = "nenhum sinal do Mission Control";
    if (windows.empty()) return {false, 0, none};

    int dockWindows = 0;
    int dockInTopLayers = 0;
    int coveringDock = 0;
    int coveringWindowManager = 0;
    for (const MissionControlWindow& w : windows) {
        // Off-screen windows are not counted anywhere, not even in dockWindowCount.
        if (!w.isOnScreen) continue;
        // With no screen frames nothing covers, so only the loose signal below can report active.
        const bool covers = !screenFrames.empty() && bestCoverage(w.bounds, screenFrames) >= minCoverage;
        if (w.isDock()) {
            ++dockWindows;
            // Top-layer Dock windows count toward the loose signal whether or not they cover a
            // screen.
            if (w.layer == dockLayer || w.layer == windowManagerLayer) ++dockInTopLayers;
            if (w.layer == dockLayer && covers) ++coveringDock;
        } else if (w.isWindowManager() && w.layer == windowManagerLayer && covers) {
            ++coveringWindowManager;
        }
    }

    const auto count = [](int n) { return text::formatInteger(n); };
    // The signals are ranked: a covering Dock window beats a covering window-manager window, which
    // beats the loose Dock count.
    if (coveringDock > 0) {
        return {true, dockWindows,
                "janela do Dock na camada " + count(dockLayer) + " cobrindo a tela (" + count(coveringDock) + ")"};
    }
    if (coveringWindowManager > 0) {
        return {true, dockWindows,
                "janela do WindowManager na camada " + count(windowManagerLayer) + " cobrindo a tela (" +
                    count(coveringWindowManager) + ")"};
    }
    if (dockInTopLayers >= looseDockWindowCount) {
        return {true, dockWindows,
                count(dockInTopLayers) + " janelas do Dock nas camadas " + count(dockLayer) + "/" +
                    count(windowManagerLayer) + " (sinal frouxo)"};
    }
    return {false, dockWindows, none};
}

// A confirm count below one is raised to one, so any disagreeing reading can flip at once.
MissionControlHysteresis::MissionControlHysteresis(bool initial, int confirm)
    : stable(initial),
      streak(0),
      confirmReads(std::max(1, confirm)) {}

// A reading that agrees clears the streak, so disagreeing readings must come in a row. With
// confirmReads 2 and stable false, the readings true, true flip on the second and return true,
// while true, false, true do not flip yet.
std::optional<bool> MissionControlHysteresis::feed(bool raw) {
    if (raw == stable) {
        streak = 0;
        return std::nullopt;
    }
    ++streak;
    if (streak < confirmReads) return std::nullopt;
    stable = raw;
    streak = 0;
    return raw;
}

void MissionControlHysteresis::reset(bool to) {
    stable = to;
    streak = 0;
}

}  // namespace kelo
