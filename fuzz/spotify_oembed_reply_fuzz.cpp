#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/artwork/SpotifyOEmbed.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

// A reply of Spotify's oEmbed endpoint: a thumbnail is offered only when the
// URL policy accepts it, and a refused one names a host without control characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto outcome = kelo::SpotifyOEmbed::parseThumbnail(std::span<const std::uint8_t>(data, size));
    using Kind = kelo::ArtworkParseOutcome::Kind;
    if (outcome.kind == Kind::found && (!outcome.url || !kelo::ArtworkURLPolicy::validate(outcome.url->string()))) {
        std::abort();
    }
    if (outcome.kind == Kind::blocked) {
        if (outcome.host.empty()) std::abort();
        for (char c : outcome.host) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        }
    }
    return 0;
}
