#pragma once

#include "core/artwork/ArtworkHosts.hpp"
#include "core/artwork/ArtworkParseOutcome.hpp"
#include "core/support/URL.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One album of an iTunes Search reply.
struct ITunesAlbum {
    std::string collectionName;
    std::string artistName;
    std::string artworkURL100;

    bool operator==(const ITunesAlbum&) const = default;
};

// The iTunes Search API as the cover road uses it: album searches, the album
// that belongs to the track, and its artwork at 600 × 600.
namespace ITunesSearch {

inline constexpr std::string_view host = ArtworkHosts::iTunesSearch;
inline constexpr int limit = 5;
inline constexpr int artworkSize = 600;
inline constexpr std::size_t maxTermLength = 200;  // characters, after trimming
inline constexpr int minLimit = 1;
inline constexpr int maxLimit = 25;

// "Nome - Single", "Nome – EP" → "Nome"; other endings stay.
std::string stripReleaseSuffix(std::string_view album);
// "primary artist + album" (when there is a primary artist), then the album; none without an album.
std::vector<std::string> terms(std::string_view artist, const std::optional<std::string>& album);
// "https://<host>/search?term=…&entity=album&limit=…"; nothing for an empty or too long term.
std::optional<URL> searchURL(std::string_view term, int limit);

// The usable albums of the reply in reply order; nothing when the reply has another shape.
std::optional<std::vector<ITunesAlbum>> parseAlbums(std::span<const std::uint8_t> reply);
// The highest-scoring album (album key 10 exact or 4 word-contained, artist 6 or 3); ties go to the earlier one.
std::optional<ITunesAlbum> bestAlbum(const std::vector<ITunesAlbum>& albums, std::string_view artist,
                                     std::string_view album);
// ".../100x100bb.jpg" → ".../600x600bb.jpg" (any size, any extension), then the URL policy.
std::optional<URL> upscaledArtworkURL(std::string_view artworkURL, int size);
ArtworkParseOutcome parseBest(std::span<const std::uint8_t> reply, std::string_view artist, std::string_view album);

}  // namespace ITunesSearch

}  // namespace kelo
