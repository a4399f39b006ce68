#pragma once

#include "core/notes/NoteSortOrder.hpp"
#include "core/notes/NoteSummary.hpp"

#include <vector>

namespace kelo {

// The notes list's two orders. Both are stable; ties fall to the title
// (ignoring case and accents), then to the file name.
namespace NoteSorting {

std::vector<NoteSummary> sorted(std::vector<NoteSummary> notes, NoteSortOrder order);

}  // namespace NoteSorting

}  // namespace kelo
