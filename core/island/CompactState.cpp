/*
 * Returns the highest-priority candidate; the strict > keeps the earliest on a tie, and an empty
 * list yields nullopt.
 */
#include "core/island/CompactState.hpp"

namespace kelo {

std::optional<CompactCandidate> CompactSelector::pick(const std::vector<CompactCandidate>& candidates) {
    std::optional<CompactCandidate> kept;
    for (const auto& candidate : candidates) {
        if (!kept || candidate.state.priority > kept->state.priority) kept = candidate;
    }
    return kept;
}

}  // namespace kelo
