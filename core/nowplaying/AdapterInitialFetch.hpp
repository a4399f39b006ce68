#pragma once

#include <array>
#include <optional>

namespace kelo {

// The bookkeeping of the one-shot reads: up to three at start-up (0, 1 and 3 s
// after the stream starts), one when a panel opens while nothing is known
// (throttled), and whether a read's answer is still news. Times are seconds on
// one monotonic clock chosen by the caller; the caller keeps the timers.
struct AdapterInitialFetch {
    static constexpr std::array<double, 3> startDelays{0, 1, 3};

    explicit AdapterInitialFetch(double panelThrottle) : panelThrottle(panelThrottle) {}

    double panelThrottle;  // least seconds between two panel-open reads
    std::optional<double> lastStreamEventAt;
    std::optional<double> lastPanelFetchAt;
    int startAttempt = 0;  // start-up reads scheduled after the first
    bool initialLogged = false;

    // Forgets everything but the throttle.
    void reset();
    void noteStreamEvent(double now) { lastStreamEventAt = now; }
    // The wait before the next start-up read: 1 s, then 2 s, then nothing.
    std::optional<double> nextStartRetryDelay();
    // Whether a panel opening should read; a granted read is recorded at once.
    bool shouldFetchOnPanelOpen(bool stateIsEmpty, double now);
    // False when a stream event arrived at or after the moment the read was asked.
    bool shouldApplyGet(double requestedAt) const;
    // True once after construction or reset.
    bool takeInitialLog();

    bool operator==(const AdapterInitialFetch&) const = default;
};

}  // namespace kelo
