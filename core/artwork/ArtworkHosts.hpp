#pragma once

#include <array>
#include <string_view>

namespace kelo {

// Every outside host the cover-art road talks to, in one place: the two lookup
// services and the image hosts covers may be downloaded from.
namespace ArtworkHosts {

// Spotify's public web host: its track pages and its oEmbed endpoint.
inline constexpr std::string_view spotifyWeb = "open.spotify.com";
// The iTunes Search API.
inline constexpr std::string_view iTunesSearch = "itunes.apple.com";
// Image hosts, as lower-case suffixes: the two domains of Spotify's image CDN,
// then Apple's media CDN. A host is allowed when it is one of them or ends
// with "." and one of them.
inline constexpr std::array<std::string_view, 3> imageSuffixes = {"scdn.co", "spotifycdn.com", "mzstatic.com"};

}  // namespace ArtworkHosts

}  // namespace kelo
