/*
 * Tracks one drag at a time and decides whether hover may open: begin starts suppression, touch
 * extends it, end or expireIfNeeded stop it and demand re-arming, and noteMouse or noteFreshEntry
 * clear that demand once the cooldown is over. allowsHover needs both no suppression and no
 * pending re-arm.
 */
#include "core/shell/KeloHoverSuppression.hpp"

#include <cmath>

namespace kelo {

KeloHoverSuppression::KeloHoverSuppression(double cooldownSeconds, double timeoutSeconds, double distance)
    : cooldown(cooldownSeconds >= 0 ? cooldownSeconds : 0),
      timeout(timeoutSeconds >= 0.1 ? timeoutSeconds : 0.1),
      rearmDistance(distance >= 0 ? distance : 0) {}

bool KeloHoverSuppression::begin(double now) {
    const bool wasIdle = !isActive;
    isActive = true;
    lastEvent = now;
    endedAt.reset();
    endPoint.reset();
    needsRearm = false;
    return wasIdle;
}

void KeloHoverSuppression::touch(double now) {
    if (isActive && now > lastEvent) lastEvent = now;
}

bool KeloHoverSuppression::end(double now, std::optional<Point> mouse) {
    if (!isActive) return false;
    isActive = false;
    endedAt = now;
    endPoint = mouse;
    needsRearm = true;
    return true;
}

bool KeloHoverSuppression::expireIfNeeded(double now, std::optional<Point> mouse) {
    // A NaN difference fails the comparison, so the drag stays active.
    if (!isActive || !(now - lastEvent >= timeout)) return false;
    isActive = false;
    endedAt = lastEvent + timeout;
    endPoint = mouse;
    needsRearm = true;
    return true;
}

bool KeloHoverSuppression::isSuppressed(double now) const {
    if (isActive) {
        if (now - lastEvent < timeout) return true;
        // A timed-out drag that has not yet expired counts as ended at lastEvent + timeout: with
        // lastEvent 10, timeout 0.5 and cooldown 1 it stays suppressed until 11.5.
        return now < lastEvent + timeout + cooldown;
    }
    return endedAt.has_value() && now < *endedAt + cooldown;
}

void KeloHoverSuppression::noteMouse(Point point, double now) {
    if (!needsRearm || isSuppressed(now)) return;
    if (endPoint && !(std::hypot(point.x - endPoint->x, point.y - endPoint->y) > rearmDistance)) return;
    needsRearm = false;
}

void KeloHoverSuppression::noteFreshEntry(double now) {
    if (!needsRearm || isSuppressed(now)) return;
    needsRearm = false;
}

bool KeloHoverSuppression::allowsHover(double now) const {
    return !isSuppressed(now) && !needsRearm;
}

}  // namespace kelo
