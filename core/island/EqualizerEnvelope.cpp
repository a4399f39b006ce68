/*
 * Eases the bars' level from startLevel toward 0 or 1 along a smoothstep curve, timed so that the
 * move takes longer the farther it goes.
 */
#include "core/island/EqualizerEnvelope.hpp"

#include "core/island/CompactMusicMotion.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

EqualizerEnvelope::EqualizerEnvelope(double level, bool playing, double now)
    : startLevel(std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0)),
      target(playing ? 1 : 0),
      startTime(now) {}

double EqualizerEnvelope::ease(double x) {
    const double t = std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double EqualizerEnvelope::duration() const {
    const double perStep =
        target > startLevel ? CompactMusicMotion::barsAttackDuration : CompactMusicMotion::barsReleaseDuration;
    // Length is distance times seconds per full step, e.g. 0.5 to 0 takes 0.5 × 0.5 = 0.25 s; the
    // 0.0001 floor keeps the divisor in level positive.
    return std::max(0.0001, std::abs(target - startLevel) * perStep);
}

double EqualizerEnvelope::level(double at) const {
    if (startLevel == target) return target;
    return startLevel + (target - startLevel) * ease((at - startTime) / duration());
}

bool EqualizerEnvelope::isSettled(double at) const {
    return startLevel == target || duration() <= at - startTime;
}

double EqualizerEnvelope::secondsUntilSettled(double at) const {
    if (startLevel == target) return 0;
    return std::max(0.0, startTime + duration() - at);
}

void EqualizerEnvelope::setPlaying(bool playing, double now) {
    const double newTarget = playing ? 1 : 0;
    if (newTarget == target) return;
    // Reading the level mid-way lets a reversal start from the bars' current height, e.g. 0.5 at
    // 10.175 on a rise begun at 10.
    startLevel = isSettled(now) ? target : level(now);
    target = newTarget;
    startTime = now;
}

}  // namespace kelo
