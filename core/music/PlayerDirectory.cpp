/*
 * Maps player bundle ids to MPRIS bus names and desktop ids and back, using the built-in table or
 * one given at construction. Forward lookups take the first entry with a bundle id. Reverse
 * lookups by bus name first drop an instance tag to get the well-known name. They then use the
 * desktop entry to choose among players sharing that name. Desktop ids are compared without a
 * trailing .desktop.
 */
#include "core/music/PlayerDirectory.hpp"

#include <algorithm>

namespace kelo {

namespace {

// Several browsers share this one bus name, so it alone cannot tell them apart.
constexpr std::string_view chromium = "org.mpris.MediaPlayer2.chromium";

std::string_view withoutDesktopSuffix(std::string_view id) {
    constexpr std::string_view suffix = ".desktop";
    // Strict greater-than keeps a bare .desktop unchanged.
    if (id.size() > suffix.size() && id.substr(id.size() - suffix.size()) == suffix) {
        id.remove_suffix(suffix.size());
    }
    return id;
}

bool names(const PlayerDirectoryEntry& entry, std::string_view desktopID) {
    const std::string_view id = withoutDesktopSuffix(desktopID);
    return std::find(entry.desktopIDs.begin(), entry.desktopIDs.end(), id) != entry.desktopIDs.end();
}

}  // namespace

const std::vector<PlayerDirectoryEntry>& PlayerDirectory::builtInEntries() {
    // Built once on first use; the default constructor copies it into entries_.
    static const std::vector<PlayerDirectoryEntry> table{
        {"com.spotify.client", "org.mpris.MediaPlayer2.spotify", {"spotify", "com.spotify.Client"}},
        {"org.videolan.vlc", "org.mpris.MediaPlayer2.vlc", {"vlc", "org.videolan.VLC"}},
        {"org.mozilla.firefox", "org.mpris.MediaPlayer2.firefox", {"firefox", "firefox-esr", "org.mozilla.firefox"}},
        {"com.google.Chrome", std::string(chromium), {"google-chrome", "com.google.Chrome"}},
        {"com.google.Chrome.canary", std::string(chromium), {"google-chrome-canary"}},
        {"com.microsoft.edgemac", std::string(chromium), {"microsoft-edge", "com.microsoft.Edge"}},
        {"com.brave.Browser", std::string(chromium), {"brave-browser", "com.brave.Browser"}},
        {"com.operasoftware.Opera", std::string(chromium), {"opera", "com.opera.Opera"}},
        {"com.vivaldi.Vivaldi", std::string(chromium), {"vivaldi-stable", "com.vivaldi.Vivaldi"}},
    };
    return table;
}

PlayerDirectory::PlayerDirectory() : entries_(builtInEntries()) {}

PlayerDirectory::PlayerDirectory(std::vector<PlayerDirectoryEntry> entries) : entries_(std::move(entries)) {}

const PlayerDirectoryEntry* PlayerDirectory::entry(std::string_view bundleID) const {
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const PlayerDirectoryEntry& e) { return e.bundleID == bundleID; });
    // The pointer refers into entries_ and is valid only while this directory lives.
    return it == entries_.end() ? nullptr : &*it;
}

std::optional<std::string> PlayerDirectory::busName(std::string_view bundleID) const {
    if (const PlayerDirectoryEntry* e = entry(bundleID)) return e->busName;
    return std::nullopt;
}

std::optional<std::string> PlayerDirectory::desktopID(std::string_view bundleID) const {
    const PlayerDirectoryEntry* e = entry(bundleID);
    if (!e || e->desktopIDs.empty()) return std::nullopt;
    // The first listed desktop id is the one returned.
    return e->desktopIDs.front();
}

std::optional<std::string> PlayerDirectory::bundleIDForBusName(std::string_view busName,
                                                               std::optional<std::string_view> desktopEntry) const {
    const std::string_view wellKnown = wellKnownName(busName);
    const PlayerDirectoryEntry* only = nullptr;
    int sharing = 0;
    for (const PlayerDirectoryEntry& e : entries_) {
        if (e.busName != wellKnown) continue;
        ++sharing;
        only = &e;
        // A matching desktop entry wins at once, even among browsers sharing the chromium name:
        // chromium plus google-chrome.desktop gives com.google.Chrome.
        if (desktopEntry && names(e, *desktopEntry)) return e.bundleID;
    }
    // A name only one player uses identifies it whatever its desktop entry says.
    if (sharing == 1) return only->bundleID;
    // Two or more sharing with no desktop match, or no entry with the name, give nullopt.
    return std::nullopt;
}

std::optional<std::string> PlayerDirectory::bundleIDForDesktopID(std::string_view desktopID) const {
    for (const PlayerDirectoryEntry& e : entries_) {
        if (names(e, desktopID)) return e.bundleID;
    }
    return std::nullopt;
}

std::string_view PlayerDirectory::wellKnownName(std::string_view busName) {
    constexpr std::string_view marker = ".instance";
    const std::size_t at = busName.rfind(marker);
    // Cutting at 0 would leave an empty name, so the name is kept whole.
    if (at == std::string_view::npos || at == 0) return busName;
    const std::string_view rest = busName.substr(at + marker.size());
    if (rest.empty()) return busName;
    // The tag after the last .instance must be non-empty digits and underscores:
    // org.mpris.MediaPlayer2.vlc.instance1234 becomes org.mpris.MediaPlayer2.vlc, while .instanceX
    // stays whole.
    const bool instanceTag =
        std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= '0' && c <= '9') || c == '_'; });
    return instanceTag ? busName.substr(0, at) : busName;
}

}  // namespace kelo
