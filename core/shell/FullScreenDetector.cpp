/*
 * Decides which screens the frontmost process covers with an ordinary window. Screen frames arrive
 * in y-up space and are flipped into window-server space with the main screen's height. Each
 * flipped frame is then tested against the window samples, and the keys of covered screens are
 * collected.
 */
#include "core/shell/FullScreenDetector.hpp"

namespace kelo {

Rect ScreenCoordinateConverter::cgRect(const Rect& r, double primaryScreenHeight) {
    // The new y is H−maxY. With H=982, {100, 900, 50, 20} becomes y = 982−920 = 62.
    return {r.minX(), primaryScreenHeight - r.maxY(), r.width(), r.height()};
}

bool FullScreenDetector::isFullScreen(const std::vector<WindowSample>& windows,
                                      std::optional<std::int32_t> frontmostPID, const Rect& screen, double tolerance) {
    // With no frontmost process, no screen counts as covered.
    if (!frontmostPID) return false;
    for (const WindowSample& w : windows) {
        if (w.layer != 0 || w.ownerPID != *frontmostPID) continue;
        const Rect& b = w.bounds;
        // A window may fall short of each edge by up to the tolerance. Extending past an edge
        // still counts.
        if (b.minX() <= screen.minX() + tolerance && b.maxX() >= screen.maxX() - tolerance &&
            b.minY() <= screen.minY() + tolerance && b.maxY() >= screen.maxY() - tolerance) {
            return true;
        }
    }
    return false;
}

std::set<std::string> FullScreenDetector::coveredKeys(const std::vector<WindowSample>& windows,
                                                      std::int32_t frontmostPID, const std::vector<Rect>& screenFrames,
                                                      const std::vector<std::string>& keys,
                                                      double primaryScreenHeight) {
    std::set<std::string> result;
    // The loop stops at the shorter of the frame and key lists, so screens without keys are
    // skipped.
    for (std::size_t i = 0; i < screenFrames.size() && i < keys.size(); ++i) {
        const Rect frame = ScreenCoordinateConverter::cgRect(screenFrames[i], primaryScreenHeight);
        if (isFullScreen(windows, frontmostPID, frame, screenTolerance)) result.insert(keys[i]);
    }
    return result;
}

}  // namespace kelo
