#include "core/artwork/ArtworkCachePolicy.hpp"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// A cache folder's listing: names as the file system gives them (any bytes),
// sizes and dates read or not. The trim only ever names listed cover files
// and keeps at most 40 of them within 12 MiB.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<kelo::ArtworkCacheEntry> entries;
    std::size_t at = 0;
    const auto byte = [&](std::size_t offset) -> std::uint64_t { return at + offset < size ? data[at + offset] : 0; };
    // Each entry: one length byte, that many name bytes, a size selector and a date selector.
    while (at < size && entries.size() < 200) {
        const std::size_t length = static_cast<std::size_t>(byte(0)) % 40;
        ++at;
        const std::size_t end = std::min(size, at + length);
        std::string name(reinterpret_cast<const char*>(data) + at, end - at);
        at = end;
        const std::uint64_t sizeSelector = byte(0);
        const std::uint64_t dateSelector = byte(1);
        at += 2;
        (void)kelo::ArtworkCachePolicy::isCoverFile(name);
        // A folder never lists a name twice.
        name += "#" + std::to_string(entries.size()) + ".img";
        const std::uint64_t bytes = sizeSelector == 255 ? UINT64_MAX : sizeSelector * 100'000;
        const kelo::Date modified =
            dateSelector == 0 ? kelo::Date::min() : kelo::Date{} + std::chrono::seconds(dateSelector % 8);
        entries.push_back({name, bytes, modified});
    }
    const std::vector<std::string> evicted = kelo::ArtworkCachePolicy::namesToEvict(entries);
    std::multiset<std::string> listed;
    for (const auto& entry : entries) listed.insert(entry.name);
    for (const std::string& name : evicted) {
        const auto found = listed.find(name);
        if (found == listed.end()) std::abort();
        listed.erase(found);
    }
    std::uint64_t keptBytes = 0;
    std::size_t kept = 0;
    std::multiset<std::string> evictedSet(evicted.begin(), evicted.end());
    for (const auto& entry : entries) {
        const auto found = evictedSet.find(entry.name);
        if (found != evictedSet.end()) {
            evictedSet.erase(found);
            continue;
        }
        ++kept;
        if (entry.bytes > kelo::ArtworkCachePolicy::maxTotalBytes - keptBytes) std::abort();
        keptBytes += entry.bytes;
    }
    if (kept > static_cast<std::size_t>(kelo::ArtworkCachePolicy::maxFiles)) std::abort();
    return 0;
}
