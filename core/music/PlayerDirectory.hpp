#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One player as the music code names it (the bundle identifier of the macOS
// design) and as a Linux desktop knows it.
struct PlayerDirectoryEntry {
    std::string bundleID;
    // The well-known MPRIS name, without an instance suffix.
    std::string busName;
    // Desktop-entry ids, without ".desktop": the first is the one to launch,
    // the others are other packagings (Flatpak, distribution builds).
    std::vector<std::string> desktopIDs;

    bool operator==(const PlayerDirectoryEntry&) const = default;
};

// The one table between bundle identifiers, MPRIS bus names and desktop
// entries. Players without a Linux form (Apple Music, Safari) have no entry
// and so never run here. Browsers built on Chromium all register as
// "org.mpris.MediaPlayer2.chromium.instance<pid>": their DesktopEntry property
// tells them apart.
class PlayerDirectory {
public:
    // The built-in table.
    PlayerDirectory();
    // A table of the caller's own (tests).
    explicit PlayerDirectory(std::vector<PlayerDirectoryEntry> entries);

    static const std::vector<PlayerDirectoryEntry>& builtInEntries();

    const std::vector<PlayerDirectoryEntry>& entries() const { return entries_; }
    const PlayerDirectoryEntry* entry(std::string_view bundleID) const;
    std::optional<std::string> busName(std::string_view bundleID) const;
    std::optional<std::string> desktopID(std::string_view bundleID) const;

    // The player behind a bus name, well-known or with an instance suffix.
    // When several players share the name, `desktopEntry` (the player's
    // DesktopEntry property, ".desktop" allowed) must name one of them.
    std::optional<std::string> bundleIDForBusName(std::string_view busName,
                                                  std::optional<std::string_view> desktopEntry = std::nullopt) const;
    std::optional<std::string> bundleIDForDesktopID(std::string_view desktopID) const;

    // `busName` without a trailing ".instance<digits or _>" (VLC's ".instance1234",
    // Firefox's ".instance_1_23"); other names come back as they are.
    static std::string_view wellKnownName(std::string_view busName);

private:
    std::vector<PlayerDirectoryEntry> entries_;
};

}  // namespace kelo
