#pragma once

#include "core/support/Geometry.hpp"

#include <optional>

namespace kelo {

// Keeps hover openings off while the split screen drags another application's
// window, for a short cooldown after the drag, and then until the mouse has
// really moved (re-arm). Times are seconds of a monotonic clock.
struct KeloHoverSuppression {
    double cooldown = 0;
    double timeout = 0.1;
    double rearmDistance = 0;
    bool isActive = false;
    double lastEvent = 0;
    std::optional<double> endedAt;
    std::optional<Point> endPoint;
    bool needsRearm = false;

    // A negative or NaN cooldown or distance becomes 0; the timeout is at least 0.1.
    KeloHoverSuppression(double cooldown, double timeout, double rearmDistance);

    // True when no drag was active before.
    bool begin(double now);
    void touch(double now);
    // False, with no change, when no drag was active.
    bool end(double now, std::optional<Point> mouse);
    // Ends a drag that has been silent for the timeout, as of the moment it timed out.
    bool expireIfNeeded(double now, std::optional<Point> mouse);
    bool isSuppressed(double now) const;
    void noteMouse(Point point, double now);
    void noteFreshEntry(double now);
    bool allowsHover(double now) const;

    bool operator==(const KeloHoverSuppression&) const = default;
};

}  // namespace kelo
