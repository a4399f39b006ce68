/*
 * Keeps a per-application back-off after permission probes that get no answer. Each timeout raises
 * the entry's count and sets its retry time from delay. An answer removes the entry, and canProbe
 * and retryAt read that map. The timing namespace picks how long a caller waits.
 */
#include "core/music/AutomationProbeBackoff.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelo {

namespace AutomationProbeTiming {

double timeout(bool askUserIfNeeded) {
    return askUserIfNeeded ? consentTimeout : silentTimeout;
}

}  // namespace AutomationProbeTiming

// Failures are clamped to 17, so the exponent is at most 16 and the result stays finite even for
// INT_MAX. For example, 3 failures give 30·2² = 120, while 6 failures give 960, which is capped at
// 600.
double AutomationProbeBackoff::delay(int failures) {
    if (failures <= 0) return 0;
    const int exponent = std::min(failures, 17) - 1;
    return std::min(baseDelay * std::ldexp(1.0, exponent), maxDelay);
}

bool AutomationProbeBackoff::canProbe(std::string_view bundleID, Date now) const {
    const auto it = entries.find(bundleID);
    // With no entry, probing is allowed; at exactly retryAt it is allowed again (>=).
    return it == entries.end() || now >= it->second.retryAt;
}

std::optional<Date> AutomationProbeBackoff::retryAt(std::string_view bundleID) const {
    const auto it = entries.find(bundleID);
    if (it == entries.end()) return std::nullopt;
    return it->second.retryAt;
}

void AutomationProbeBackoff::recordTimeout(const std::string& bundleID, Date now) {
    // operator[] creates a zeroed entry on an application's first timeout.
    Entry& entry = entries[bundleID];
    // A target that never answers must not overflow the count.
    if (entry.consecutiveTimeouts < std::numeric_limits<int>::max()) ++entry.consecutiveTimeouts;
    // The window is measured from the timeout being recorded. For example, a third timeout at +90
    // s gives a retry at +210 s.
    entry.retryAt = addingSeconds(now, delay(entry.consecutiveTimeouts));
}

void AutomationProbeBackoff::recordAnswer(std::string_view bundleID) {
    // Answering for an application with no entry does nothing.
    const auto it = entries.find(bundleID);
    if (it != entries.end()) entries.erase(it);
}

}  // namespace kelo
