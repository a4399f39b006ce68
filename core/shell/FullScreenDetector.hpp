#pragma once

#include "core/support/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kelo {

// One on-screen window as the window server lists it.
struct WindowSample {
    std::int32_t ownerPID = 0;
    // 0 is the layer of ordinary application windows.
    int layer = 0;
    // Window-server coordinates: origin at the top-left of the main screen, y down.
    Rect bounds;
    bool operator==(const WindowSample&) const = default;
};

// From the y-up screen space to the window server's top-left space.
namespace ScreenCoordinateConverter {

Rect cgRect(const Rect& screenSpaceRect, double primaryScreenHeight);

}  // namespace ScreenCoordinateConverter

// Which screens the frontmost application covers with a window of its own.
namespace FullScreenDetector {

// How far a window may miss a screen edge and still cover it.
inline constexpr double screenTolerance = 2;

// True when a layer-0 window of the frontmost process covers `screenFrame`
// on every side up to `tolerance`. Both sides in window-server coordinates.
bool isFullScreen(const std::vector<WindowSample>& windows, std::optional<std::int32_t> frontmostPID,
                  const Rect& screenFrame, double tolerance);

// The keys of the screens (y-up frames, index-aligned with `keys`; extra
// screens have no key) that the frontmost process covers. The window samples
// and the main screen's height are in the window server's terms.
std::set<std::string> coveredKeys(const std::vector<WindowSample>& windows, std::int32_t frontmostPID,
                                  const std::vector<Rect>& screenFrames, const std::vector<std::string>& keys,
                                  double primaryScreenHeight);

}  // namespace FullScreenDetector

}  // namespace kelo
