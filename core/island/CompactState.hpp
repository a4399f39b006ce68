#pragma once

#include "core/modules/ModuleID.hpp"

#include <optional>
#include <vector>

namespace kelo {

// A module's bid to show live content beside the notch while the island is closed.
struct CompactState {
    double leadingWidth = 0;
    double trailingWidth = 0;
    int priority = 0;
    bool operator==(const CompactState&) const = default;
};

struct CompactCandidate {
    ModuleID id;
    CompactState state;
    bool operator==(const CompactCandidate&) const = default;
};

namespace CompactSelector {
// The first candidate with the strictly highest priority; nothing for none.
std::optional<CompactCandidate> pick(const std::vector<CompactCandidate>& candidates);
}  // namespace CompactSelector

}  // namespace kelo
