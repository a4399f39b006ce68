#pragma once

#include <array>
#include <cstdint>

namespace kelo {

// Whether and when a stream that ended is started again: after 2, 5, 15 and 30
// seconds while it keeps dying quickly, then never until reset; a run of a
// minute or more counts as healthy and starts the count again.
struct AdapterRestartPolicy {
    struct Action {
        enum class Kind { restart, none, giveUp };
        Kind kind = Kind::none;
        double after = 0;  // seconds, with `restart`

        static Action restart(double after) { return {Kind::restart, after}; }
        static Action none() { return {}; }
        static Action giveUp() { return {Kind::giveUp, 0}; }
        bool operator==(const Action&) const = default;
    };

    static constexpr std::array<double, 4> delays{2, 5, 15, 30};
    static constexpr double healthyRunSeconds = 60;

    int consecutiveFailures = 0;

    void reset() { consecutiveFailures = 0; }
    // The exit code does not change the decision.
    Action processEnded(std::int32_t exitCode, double ranFor, bool requestedStop);

    bool operator==(const AdapterRestartPolicy&) const = default;
};

}  // namespace kelo
