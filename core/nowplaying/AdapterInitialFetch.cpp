/*
 * Keeps the bookkeeping of the one-shot reads: retry waits taken as gaps between consecutive
 * startDelays, a throttle on panel-open reads, a staleness check against the latest stream event,
 * and a flag that lets the initial log through once.
 */
#include "core/nowplaying/AdapterInitialFetch.hpp"

namespace kelo {

void AdapterInitialFetch::reset() {
    lastStreamEventAt.reset();
    lastPanelFetchAt.reset();
    startAttempt = 0;
    initialLogged = false;
}

std::optional<double> AdapterInitialFetch::nextStartRetryDelay() {
    const int last = static_cast<int>(startDelays.size()) - 1;
    // startAttempt stops at the array size (3), so further calls keep returning nothing.
    if (startAttempt <= last) ++startAttempt;  // held just past the end, never overflowing
    if (startAttempt > last) return std::nullopt;
    const auto index = static_cast<std::size_t>(startAttempt);
    // The wait is the gap between entries: attempt 1 gives 1 - 0 = 1 s, attempt 2 gives 3 - 1 = 2
    // s.
    return startDelays[index] - startDelays[index - 1];
}

bool AdapterInitialFetch::shouldFetchOnPanelOpen(bool stateIsEmpty, double now) {
    if (!stateIsEmpty) return false;
    // A refused request leaves the mark alone: with a 5 s throttle, a read at 100 refuses 104.9
    // and allows 105.
    if (lastPanelFetchAt && now - *lastPanelFetchAt < panelThrottle) return false;
    lastPanelFetchAt = now;
    return true;
}

bool AdapterInitialFetch::shouldApplyGet(double requestedAt) const {
    // Strict less-than: an event at the very instant of the request makes the answer stale.
    return !lastStreamEventAt || *lastStreamEventAt < requestedAt;
}

bool AdapterInitialFetch::takeInitialLog() {
    if (initialLogged) return false;
    initialLogged = true;
    return true;
}

}  // namespace kelo
