#include "core/lyrics/LRCLIBClient.hpp"
#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/LyricsService.hpp"

#include <cstddef>
#include <cstdint>

// A reply body of the lyrics service: one record (get) or a list (search), then
// what the client does with them: map the record, match the list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kelo::Bytes body(data, data + size);
    if (const auto track = kelo::LRCLIBClient::decodeTrack(body)) { (void)kelo::LyricsService::map(*track); }
    if (const auto tracks = kelo::LRCLIBClient::decodeTracks(body)) {
        const kelo::TrackQuery query{"Canção Azul (Remastered)", "Banda X, Outra", "Mar", 215.0};
        (void)kelo::LRCLIBMatcher::best(*tracks, query);
    }
    return 0;
}
