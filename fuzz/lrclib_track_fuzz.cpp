#include "core/lyrics/LRCLIBTrack.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A lyrics-service reply, as the get (one record) and search (a list) calls
// read it. A record that reads must write and read back equal.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    if (const auto track = kelo::decodeLRCLIBTrack(body)) {
        const auto again = kelo::decodeLRCLIBTrack(track->toJSON().dump());
        if (!again || *again != *track) __builtin_trap();
    }
    const auto list = kelo::decodeLRCLIBTrackList(body);
    (void)list;
    return 0;
}
