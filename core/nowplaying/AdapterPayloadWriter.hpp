#pragma once

#include "core/music/MPRISPlayerState.hpp"
#include "core/music/PlayerDirectory.hpp"
#include "core/nowplaying/AdapterArtwork.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What the now-playing adapter knows of the player it reports.
struct AdapterPlayerReport {
    std::string busName;  // the name it owns on the bus, instance suffix included
    std::optional<std::string> desktopEntry;  // its DesktopEntry property, as sent
    MPRISPlayerState state;  // its Position as read for this report, when it was read
    std::optional<Date> positionReadAt;  // when that read answered
    std::optional<AdapterArtwork> artwork;
};

// The adapter's side of the payload the reader decodes (SystemNowPlayingFeed):
// one player's report as a JSON object, times in microseconds. Every text
// comes through MPRISPlayerState, so titles, artists and albums are cut to
// 1,000 characters and ids to 256 bytes; numbers a track cannot have are left out.
namespace AdapterPayloadWriter {

// A payload as written, and the same without the time of its position read:
// two payloads with equal identities tell the reader nothing new.
struct Payload {
    std::string json;
    std::string identity;

    bool operator==(const Payload&) const = default;
};

// The player's id as the music code knows it (PlayerDirectory), else its
// DesktopEntry (without ".desktop"), else "mpris." and its bus name's last
// part without an instance suffix.
std::string bundleIdentifier(std::string_view busName, const std::optional<std::string>& desktopEntry,
                             const PlayerDirectory& directory);
// An instance of a browser engine (Chromium's, Firefox's): one tab's media
// among the browser's, whose application becomes the parent.
bool isBrowserInstance(std::string_view busName);

Payload payload(const AdapterPlayerReport& report, const PlayerDirectory& directory);
// Nobody to report.
Payload empty();

// One stream line, without its line feed: {"payload":{…},"diff":false}.
std::string streamLine(const Payload& payload);
// A get reply, without its line feed: the payload object, or null.
std::string getReply(const std::optional<Payload>& payload);

}  // namespace AdapterPayloadWriter

}  // namespace kelo
