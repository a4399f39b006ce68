/*
 * Turns the end of a stream into restart-after-delay, no action or giving up, from its run time
 * and the count of quick ends before it.
 */
#include "core/nowplaying/AdapterRestartPolicy.hpp"

namespace kelo {

AdapterRestartPolicy::Action AdapterRestartPolicy::processEnded(std::int32_t, double ranFor, bool requestedStop) {
    if (requestedStop) return Action::none();
    if (ranFor >= healthyRunSeconds) consecutiveFailures = 0;
    if (consecutiveFailures < 0) consecutiveFailures = 0;
    // Giving up leaves the count unchanged, so every later quick end gives up again until reset.
    if (consecutiveFailures >= static_cast<int>(delays.size())) return Action::giveUp();
    return Action::restart(delays[static_cast<std::size_t>(consecutiveFailures++)]);
}

}  // namespace kelo
