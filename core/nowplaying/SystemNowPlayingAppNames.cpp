/*
 * Maps an application bundle identifier to a display name. It first looks for an exact,
 * case-sensitive match in a short table of known browsers and players, and otherwise takes the
 * last dot-separated piece of the identifier.
 */
#include "core/nowplaying/SystemNowPlayingAppNames.hpp"

#include <array>
#include <utility>

namespace kelo::SystemNowPlayingAppNames {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kNames{{
    {"com.apple.Safari", "Safari"},
    {"com.apple.SafariTechnologyPreview", "Safari Preview"},
    {"com.google.Chrome", "Chrome"},
    {"com.google.Chrome.canary", "Chrome Canary"},
    {"org.mozilla.firefox", "Firefox"},
    {"company.thebrowser.Browser", "Arc"},
    {"com.microsoft.edgemac", "Edge"},
    {"com.brave.Browser", "Brave"},
    {"com.operasoftware.Opera", "Opera"},
    {"com.vivaldi.Vivaldi", "Vivaldi"},
    {"com.spotify.client", "Spotify"},
    {"com.apple.Music", "Música"},
    {"com.apple.podcasts", "Podcasts"},
    {"com.apple.TV", "TV"},
    {"org.videolan.vlc", "VLC"},
    {"com.colliderli.iina", "IINA"},
}};

}  // namespace

std::string displayName(std::string_view bundleID) {
    for (const auto& [id, name] : kNames) {
        if (id == bundleID) return std::string(name);
    }
    // Trailing dots are dropped first, so "org.example.Player." gives "Player" rather than an
    // empty piece.
    std::string_view rest = bundleID;
    while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
    // An identifier made only of dots, or an empty one, comes back unchanged.
    if (rest.empty()) return std::string(bundleID);
    const auto dot = rest.rfind('.');
    // With no dot the whole trimmed identifier is the name. ".x" gives "x", because the dot at 0
    // is found.
    return std::string(dot == std::string_view::npos ? rest : rest.substr(dot + 1));
}

}  // namespace kelo::SystemNowPlayingAppNames
