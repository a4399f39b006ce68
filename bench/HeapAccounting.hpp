#pragma once
// Heap accounting for benchmarks: replaces the global operator new and
// delete to count the bytes held. Include it in exactly one file of a
// benchmark program. "Peak" is the most heap a measured call held above what
// was live before it. "Allocations" counts the calls of operator new.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace kelo::bench {

namespace heap {
inline std::atomic<std::int64_t> liveBytes{0};
inline std::atomic<std::int64_t> peakBytes{0};
inline std::atomic<std::int64_t> allocations{0};

inline void* counted(void* p) {
    if (!p) throw std::bad_alloc();
    allocations.fetch_add(1, std::memory_order_relaxed);
    const auto now = liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(p))) +
                     static_cast<std::int64_t>(malloc_usable_size(p));
    auto peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {}
    return p;
}

// Kept out of line: inlined into operator delete, GCC takes the free() for a mismatched one.
[[gnu::noinline]] inline void released(void* p) {
    if (!p) return;
    liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)));
    std::free(p);
}
}  // namespace heap

inline std::int64_t heapLiveBytes() {
    return heap::liveBytes.load();
}

// Calls of operator new so far; the difference over a region is what it allocated.
inline std::int64_t heapAllocationCount() {
    return heap::allocations.load(std::memory_order_relaxed);
}

// Starts a measured region; gives the live bytes to measure the peak against.
inline std::int64_t startPeak() {
    heap::peakBytes = heap::liveBytes.load();
    return heap::liveBytes.load();
}

inline std::int64_t peakBytesSince(std::int64_t baseline) {
    return heap::peakBytes.load() - baseline;
}

inline double peakMegabytesSince(std::int64_t baseline) {
    return static_cast<double>(peakBytesSince(baseline)) / 1e6;
}

}  // namespace kelo::bench

void* operator new(std::size_t size) {
    return kelo::bench::heap::counted(std::malloc(size));
}
void* operator new[](std::size_t size) {
    return kelo::bench::heap::counted(std::malloc(size));
}
void* operator new(std::size_t size, std::align_val_t align) {
    return kelo::bench::heap::counted(
        std::aligned_alloc(static_cast<std::size_t>(align),
                           (size + static_cast<std::size_t>(align) - 1) & ~(static_cast<std::size_t>(align) - 1)));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete[](void* p) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete(void* p, std::size_t) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    kelo::bench::heap::released(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    kelo::bench::heap::released(p);
}
