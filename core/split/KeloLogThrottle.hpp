#pragma once

#include <optional>

namespace kelo {

// Lets a repeated log line through at most once per interval (seconds).
struct KeloLogThrottle {
    explicit KeloLogThrottle(double interval) : interval(interval) {}

    double interval;
    std::optional<double> last;

    bool shouldLog(double now);
    // The next call logs.
    void reset() { last.reset(); }

    bool operator==(const KeloLogThrottle&) const = default;
};

}  // namespace kelo
