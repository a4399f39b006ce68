/*
 * Remembers change counts oldest first: mark appends and trims the oldest entries past the
 * capacity, and consume erases the first equal entry, so each mark answers one later look.
 */
#include "core/clipboard/SelfWriteGuard.hpp"

#include <algorithm>

namespace kelo {

SelfWriteGuard::SelfWriteGuard(std::size_t capacity) : capacity(std::max<std::size_t>(capacity, 1)) {}

void SelfWriteGuard::mark(std::int64_t changeCount) {
    marked.push_back(changeCount);
    if (marked.size() > capacity) {
        // Drops the surplus from the front. Each call adds one entry, so this removes one: with
        // capacity 8, the 9th entry pushes out the oldest.
        marked.erase(marked.begin(), marked.begin() + static_cast<std::ptrdiff_t>(marked.size() - capacity));
    }
}

bool SelfWriteGuard::consume(std::int64_t changeCount) {
    const auto found = std::find(marked.begin(), marked.end(), changeCount);
    if (found == marked.end()) return false;
    marked.erase(found);
    return true;
}

}  // namespace kelo
