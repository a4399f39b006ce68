#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/shell/MissionControlDetector.hpp"
#include "core/shell/MissionControlTracker.hpp"
#include "core/text/DateText.hpp"

#include <string>
#include <vector>

namespace kelo {

// The Mission Control heuristic's texts for the diagnostics report.
namespace MissionControlDiagnostics {

std::string statusLine(bool stableActive, const MissionControlReading& reading, bool enabled);
std::string windowLine(const MissionControlWindow& window, const std::vector<Rect>& screenFrames);
// The first `limit` Dock windows, then the first `limit` window-manager windows.
std::vector<std::string> windowLines(const std::vector<MissionControlWindow>& windows,
                                     const std::vector<Rect>& screenFrames, int limit);

// The four report sections. `freshReading` is the evaluation of `freshWindows`
// (or the source's own answer when it cannot read windows); `clock` formats
// "HH:mm:ss" in the local time zone.
std::vector<DiagnosticsSection> sections(const MissionControlTracker& tracker, bool running,
                                         const MissionControlReading& freshReading,
                                         const std::vector<MissionControlWindow>& freshWindows,
                                         const std::vector<Rect>& screenFrames, const text::DateFormatter& clock);

}  // namespace MissionControlDiagnostics

}  // namespace kelo
