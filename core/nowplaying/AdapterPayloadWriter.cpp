/*
 * Turns one player's report into the JSON the adapter writes, in the form AdapterPayload reads
 * back. payload resolves the bundle id, marks browser instances and copies texts and numbers from
 * MPRISPlayerState. It dumps the object twice: as identity before the position fields are added,
 * then as json. streamLine wraps a payload as a replacing line, and getReply returns it or null.
 */
#include "core/nowplaying/AdapterPayloadWriter.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "core/support/NumericCast.hpp"

#include <array>
#include <chrono>
#include <nlohmann/json.hpp>

namespace kelo::AdapterPayloadWriter {

namespace {

constexpr std::string_view mprisPrefix = "org.mpris.MediaPlayer2.";
// The engines whose browsers register one name per instance.
constexpr std::array<std::string_view, 2> browserNames{"org.mpris.MediaPlayer2.chromium",
                                                       "org.mpris.MediaPlayer2.firefox"};

// ".desktop" is cut only when something precedes it, so ".desktop" alone stays. An entry that
// cleans to nothing, such as "", gives no id.
std::optional<std::string> desktopID(const std::optional<std::string>& entry) {
    if (!entry) return std::nullopt;
    std::string_view id = *entry;
    constexpr std::string_view suffix = ".desktop";
    if (id.size() > suffix.size() && id.substr(id.size() - suffix.size()) == suffix) id.remove_suffix(suffix.size());
    std::string cleaned = PlayerFieldPolicy::identifier(id);
    if (cleaned.empty()) return std::nullopt;
    return cleaned;
}

std::optional<std::int64_t> micros(std::optional<double> seconds) {
    if (!seconds) return std::nullopt;
    // 215.5 s becomes 215,500,000 µs; a value roundedInt64 refuses is left out.
    return roundedInt64(*seconds * 1e6);
}

// Writes compact output, leaves non-ASCII UTF-8 as it is, and replaces ill-formed UTF-8 with
// U+FFFD instead of making dump throw.
std::string dumped(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string bundleIdentifier(std::string_view busName, const std::optional<std::string>& desktopEntry,
                             const PlayerDirectory& directory) {
    const auto desktop = desktopID(desktopEntry);
    // The cleaned DesktopEntry goes to the directory as a hint. When the directory finds no match,
    // the entry is the id itself.
    if (auto id =
            directory.bundleIDForBusName(busName, desktop ? std::optional<std::string_view>(*desktop) : std::nullopt)) {
        return *id;
    }
    if (desktop) return *desktop;
    std::string_view name = PlayerDirectory::wellKnownName(busName);
    if (name.substr(0, mprisPrefix.size()) == mprisPrefix) name.remove_prefix(mprisPrefix.size());
    // "org.mpris.MediaPlayer2.mpv.instance42" with no entry becomes "mpris.mpv".
    return PlayerFieldPolicy::identifier("mpris." + std::string(name));
}

bool isBrowserInstance(std::string_view busName) {
    const std::string_view wellKnown = PlayerDirectory::wellKnownName(busName);
    // A name with no instance suffix is the browser's own, so plain
    // "org.mpris.MediaPlayer2.chromium" gives false.
    if (wellKnown == busName) return false;
    for (std::string_view browser : browserNames) {
        if (wellKnown == browser) return true;
    }
    return false;
}

Payload payload(const AdapterPlayerReport& report, const PlayerDirectory& directory) {
    const MPRISPlayerState& state = report.state;
    nlohmann::json json = nlohmann::json::object();
    const std::string bundleID = bundleIdentifier(report.busName, report.desktopEntry, directory);
    json["bundleIdentifier"] = bundleID;
    // A browser's media comes from one of its tabs; the browser is the application.
    if (isBrowserInstance(report.busName)) json["parentApplicationBundleIdentifier"] = bundleID;
    if (auto title = state.title()) json["title"] = std::move(*title);
    if (auto artist = state.artist()) json["artist"] = std::move(*artist);
    if (auto album = state.album()) json["album"] = std::move(*album);
    // Always written: false for any reply state but "playing".
    json["playing"] = state.replyState() == "playing";
    if (const auto duration = micros(state.lengthSeconds())) json["durationMicros"] = *duration;
    if (const auto rate = state.rate()) json["playbackRate"] = *rate;
    if (auto id = state.trackID()) json["uniqueIdentifier"] = std::move(*id);
    if (report.artwork) {
        json["artworkMimeType"] = report.artwork->mimeType;
        json["artworkData"] = report.artwork->base64;
    }
    Payload out;
    // Taken before elapsedTimeMicros and timestampEpochMicros are added, so a later position read
    // leaves identity unchanged.
    out.identity = dumped(json);
    const auto elapsed = micros(state.positionSeconds());
    // The two are written together or not at all: an elapsed time needs the instant it was read.
    if (elapsed && report.positionReadAt) {
        json["elapsedTimeMicros"] = *elapsed;
        json["timestampEpochMicros"] =
            std::chrono::duration_cast<std::chrono::microseconds>(report.positionReadAt->time_since_epoch()).count();
    }
    out.json = dumped(json);
    return out;
}

Payload empty() {
    // Both parts are "{}", a payload with no members.
    return {"{}", "{}"};
}

std::string streamLine(const Payload& payload) {
    // "diff":false makes applyLine replace the held payload instead of merging into it.
    return "{\"payload\":" + payload.json + ",\"diff\":false}";
}

std::string getReply(const std::optional<Payload>& payload) {
    return payload ? payload->json : "null";
}

}  // namespace kelo::AdapterPayloadWriter
