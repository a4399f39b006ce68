#include "core/artwork/ArtworkURLPolicy.hpp"
#include "core/artwork/ITunesSearch.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

// A reply of the iTunes Search API, matched against a fixed track and against
// one whose artist and album come from the reply itself; whatever album wins,
// the address offered passed the URL policy.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> reply(data, size);
    using Kind = kelo::ArtworkParseOutcome::Kind;
    const auto check = [](const kelo::ArtworkParseOutcome& outcome) {
        if (outcome.kind == Kind::found && (!outcome.url || !kelo::ArtworkURLPolicy::validate(outcome.url->string()))) {
            std::abort();
        }
        if (outcome.kind == Kind::blocked && outcome.host.empty()) std::abort();
    };
    check(kelo::ITunesSearch::parseBest(reply, "Banda & Outra", "Nome - Single"));
    if (const auto albums = kelo::ITunesSearch::parseAlbums(reply)) {
        for (const kelo::ITunesAlbum& album : *albums) {
            (void)kelo::ITunesSearch::upscaledArtworkURL(album.artworkURL100, kelo::ITunesSearch::artworkSize);
            for (const std::string& term : kelo::ITunesSearch::terms(album.artistName, album.collectionName)) {
                (void)kelo::ITunesSearch::searchURL(term, kelo::ITunesSearch::limit);
            }
            check(kelo::ITunesSearch::parseBest(reply, album.artistName, album.collectionName));
            break;  // one self-match is enough to reach every branch
        }
    }
    return 0;
}
