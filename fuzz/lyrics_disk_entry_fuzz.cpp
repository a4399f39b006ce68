#include "core/lyrics/LyricsDiskEntry.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A lyrics disk-cache file: decoded strictly, and what decodes writes back to an
// entry that decodes to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = kelo::LyricsDiskEntry::decode(text);
    if (!entry) return 0;
    (void)entry->result();
    const auto encoded = entry->encoded();
    if (!encoded) std::abort();  // decoded text is valid UTF-8, so it always encodes
    const auto again = kelo::LyricsDiskEntry::decode(*encoded);
    if (!again || again->kind != entry->kind || again->synced != entry->synced || again->plain != entry->plain ||
        again->version != entry->version) {
        std::abort();
    }
    return 0;
}
