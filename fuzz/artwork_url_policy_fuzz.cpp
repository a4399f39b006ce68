#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/artwork/SpotifyTrackID.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A candidate image address, as a player or a reply gives it: what the policy
// accepts is https on an allowed host, without user information, and accepted
// again as it prints; the host a diagnostic quotes carries no control
// character. The same text read as a Spotify track id gives a valid id or none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto url = kelo::ArtworkURLPolicy::validate(text)) {
        if (url->scheme != "https" || url->userInfo || !kelo::ArtworkURLPolicy::isAllowedHost(url->host)) std::abort();
        const auto again = kelo::ArtworkURLPolicy::validate(url->string());
        if (!again || !(*again == *url)) std::abort();
    }
    const std::string host = kelo::ArtworkURLPolicy::diagnosticHost(text);
    if (host.empty()) std::abort();
    for (char c : host) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
    }
    if (const auto id = kelo::SpotifyTrackID::normalize(std::string(text))) {
        if (!kelo::SpotifyTrackID::isValidID(*id)) std::abort();
    }
    return 0;
}
