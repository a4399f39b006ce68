#pragma once

#include "core/artwork/ArtworkHosts.hpp"
#include "core/artwork/ArtworkParseOutcome.hpp"
#include "core/support/URL.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kelo {

// Spotify's oEmbed endpoint: the request for a track and the thumbnail in its reply.
namespace SpotifyOEmbed {

inline constexpr std::string_view host = ArtworkHosts::spotifyWeb;

// "https://<host>/oembed?url=spotify:track:<id>" (percent-encoded); nothing for an invalid id.
std::optional<URL> requestURL(std::string_view trackID);
// The reply's "thumbnail_url" through the URL policy.
ArtworkParseOutcome parseThumbnail(std::span<const std::uint8_t> reply);

}  // namespace SpotifyOEmbed

}  // namespace kelo
