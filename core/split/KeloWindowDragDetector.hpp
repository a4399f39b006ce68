#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <set>
#include <string>

namespace kelo {

// Confirms that a press in a title bar really drags its window: the window
// has to be seen at least 3 points from where it was at the press. A text
// selection in a toolbar moves the pointer but not the window.
struct KeloWindowDragDetector {
    static constexpr double minimumTravel = 3;

    std::optional<Point> startOrigin;
    bool isDraggingWindow = false;

    void begin(std::optional<Point> windowOrigin);
    // True once confirmed, and from then on until end(), whatever is read.
    bool update(std::optional<Point> windowOrigin);
    void end();

    bool operator==(const KeloWindowDragDetector&) const = default;
};

// Whether a press grabbed a window by its title bar (y-down window space).
namespace KeloSplitTitleBar {

inline constexpr double grabDepth = 40;

// "AXWindow", "AXToolbar", "AXTitleBar" and "AXStaticText".
const std::set<std::string>& titleRoles();

// Within 40 below the window's top: yes, whatever is under the pointer. Down
// to 80 below: only on the window itself, a toolbar or a title bar. Without
// the window's top: the role alone decides.
bool isGrabZone(const std::optional<std::string>& role, double pointY, std::optional<double> windowTopY);

}  // namespace KeloSplitTitleBar

}  // namespace kelo
