#pragma once

#include "core/music/SafariTabCandidate.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What a click on the featured track's cover opens.
struct MusicOpenAction {
    enum class Kind { activateApp, focusSafariTab, none };

    Kind kind = Kind::none;
    std::string bundleID;  // activateApp
    std::int64_t windowID = 0;  // focusSafariTab
    std::int64_t tabIndex = 0;  // focusSafariTab

    static MusicOpenAction activateApp(std::string id) { return {Kind::activateApp, std::move(id), 0, 0}; }
    static MusicOpenAction focusSafariTab(std::int64_t window, std::int64_t tab) {
        return {Kind::focusSafariTab, {}, window, tab};
    }
    static MusicOpenAction none() { return {}; }

    bool isActionable() const { return kind != Kind::none; }

    bool operator==(const MusicOpenAction&) const = default;
};

// Turns what is known of the featured source into the application (or the
// Safari tab) to bring forward. Pure.
namespace MusicOpenPlanner {

inline constexpr std::string_view safariID = "com.apple.Safari";
inline constexpr std::string_view spotifyID = "com.spotify.client";
inline constexpr std::string_view musicID = "com.apple.Music";

// The application to open: a Safari web-content process is Safari, a
// "<app>.helper" is its app; without an identifier, the known player names.
std::optional<std::string> normalizedBundleID(const std::optional<std::string>& bundleID,
                                              const std::optional<std::string>& appName);
// The tab whose title is the track's (exactly, ignoring case and blanks at
// the ends), else one containing it or contained in it when both have 4 or
// more characters; the first in list order.
std::optional<SafariTabCandidate> matchTab(std::string_view title, const std::vector<SafariTabCandidate>& tabs);
MusicOpenAction plan(const std::optional<std::string>& bundleID, const std::optional<std::string>& appName,
                     std::string_view trackTitle, bool safariTabsEnabled, const std::vector<SafariTabCandidate>& tabs);
// The target's display name; none for `none`.
std::optional<std::string> appName(const MusicOpenAction& action);
// "Abrir Spotify", "Abrir Safari na aba que está tocando"; none for `none`.
std::optional<std::string> accessibilityLabel(const MusicOpenAction& action);

}  // namespace MusicOpenPlanner

}  // namespace kelo
