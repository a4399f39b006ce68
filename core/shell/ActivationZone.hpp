#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <vector>

namespace kelo {

// Where the global mouse watch counts the mouse as on a closed island: a
// little wider than the panel and reaching one point past the screen's top,
// so a mouse pushed against the top edge still counts.
struct ActivationZone {
    static constexpr double sideMargin = 6;
    static constexpr double belowMargin = 2;
    static constexpr double edgeSlop = 1;

    Rect rect;

    static ActivationZone make(const Rect& collapsedFrame, const Rect& screenFrame);
    // All four edges inside; nothing is inside a zone without area.
    bool contains(Point point) const;

    bool operator==(const ActivationZone&) const = default;
};

// Turns inside/outside samples into entry events.
struct ZoneEntryTracker {
    bool inside = false;
    // True when this sample is inside and the previous one was not.
    bool update(bool nowInside);
};

namespace ScreenLocator {
// The first frame holding the point by the half-open rule, else the first by
// the closed rule (a point on a screen's top or right edge still belongs to it).
std::optional<int> index(Point containing, const std::vector<Rect>& frames);
}  // namespace ScreenLocator

}  // namespace kelo
