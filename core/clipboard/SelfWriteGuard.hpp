#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelo {

// Change counts of the clipboard writes Kelo made itself, so the poller does
// not record them as copies. Bounded: a mark the poller never sees (two own
// writes between two looks) is pushed out by newer ones.
struct SelfWriteGuard {
    std::vector<std::int64_t> marked;  // oldest first
    std::size_t capacity = 1;

    explicit SelfWriteGuard(std::size_t capacity = 8);

    // Appends the count, dropping the oldest marks past the capacity.
    void mark(std::int64_t changeCount);
    // Removes the first mark equal to the count; true when there was one.
    bool consume(std::int64_t changeCount);
    std::size_t pendingCount() const { return marked.size(); }

    bool operator==(const SelfWriteGuard&) const = default;
};

}  // namespace kelo
