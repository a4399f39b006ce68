/*
 * Keeps the last known properties and Metadata of one MPRIS player and reads them out as the
 * notification user info and the query reply fields. apply merges each property report into two
 * maps, values and metadata, and every reader looks them up through read. A key that is absent and
 * a key holding another variant alternative therefore both come out as nothing. Texts, seconds,
 * rates, identifiers and artwork URLs pass through PlayerFieldPolicy before they are returned.
 * userInfo and replyFields are built from the single-field readers, so a change to, say, title()
 * reaches both outputs.
 */
#include "core/music/MPRISPlayerState.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"

#include <cmath>

namespace kelo {

namespace {

constexpr double microsecondsPerSecond = 1e6;

// Returns a pointer into the map's own storage, valid only until the map changes; nullptr both for
// a missing key and for a value of another type.
template <typename T>
const T* read(const MPRISValueMap& map, std::string_view key) {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : std::get_if<T>(&it->second);
}

std::optional<std::string> textOf(const MPRISValueMap& map, std::string_view key) {
    if (const auto* value = read<std::string>(map, key)) return PlayerFieldPolicy::text(*value);
    return std::nullopt;
}

// A count of microseconds of either integer kind, in seconds, when it can be a track's.
std::optional<double> secondsOf(const MPRISValueMap& map, std::string_view key) {
    // Looked up directly rather than through read because two alternatives are accepted; a double,
    // even 215.5, counts as absent.
    const auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    double micros = 0;
    if (const auto* s = std::get_if<std::int64_t>(&it->second)) {
        micros = static_cast<double>(*s);
    } else if (const auto* u = std::get_if<std::uint64_t>(&it->second)) {
        micros = static_cast<double>(*u);
    } else {
        return std::nullopt;
    }
    // The division runs in double, so 83'500'000 becomes 83.5. The policy then turns down values
    // that cannot be a track's, such as a negative count or the largest uint64, which is about
    // 1.8e13 seconds.
    return PlayerFieldPolicy::seconds(micros / microsecondsPerSecond);
}

// "/com/spotify/<kind>/<id>" as "spotify:<kind>:<id>"; nothing for any other path.
std::optional<std::string> spotifyURI(std::string_view path) {
    // Worked example: "/com/spotify/track/abc" leaves rest "track/abc", the slash is at 5, kind is
    // "track" and id is "abc", giving "spotify:track:abc".
    constexpr std::string_view prefix = "/com/spotify/";
    if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
    const std::string_view rest = path.substr(prefix.size());
    const std::size_t slash = rest.find('/');
    // Rejects a rest with no slash ("track"), an empty kind ("/com/spotify//x") and an empty id
    // ("track/").
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == rest.size()) return std::nullopt;
    const std::string_view kind = rest.substr(0, slash);
    const std::string_view id = rest.substr(slash + 1);
    // An id with further segments, as in "a/b/c", is not converted, so the caller keeps the path
    // as it stands.
    if (id.find('/') != std::string_view::npos) return std::nullopt;
    return "spotify:" + std::string(kind) + ":" + std::string(id);
}

}  // namespace

void MPRISPlayerState::apply(const MPRISPropertyChange& change) {
    // Invalidations run before the sent values, so a property that is both invalidated and sent in
    // one report keeps the sent value. Forgetting Metadata clears its map rather than erasing a
    // key.
    for (const std::string& name : change.invalidated) {
        if (name == "Metadata") {
            metadata.clear();
        } else {
            values.erase(name);
        }
    }
    for (const auto& [name, value] : change.values) {
        // Metadata never goes into values; it lives only in its own map.
        if (name != "Metadata") values[name] = value;
    }
    // Runs last, so a report that invalidates Metadata and also sends it ends with the sent map.
    // When no Metadata was sent, the map is left as it was.
    if (change.metadata) metadata = *change.metadata;
}

std::string MPRISPlayerState::replyState() const {
    const auto* status = read<std::string>(values, "PlaybackStatus");
    if (!status) return "paused";
    // Folding first lets a lowercase "playing" match; "Buffering" or any other status falls
    // through to "paused".
    const std::string folded = text::lowercased(*status);
    if (folded == "playing" || folded == "stopped") return folded;
    return "paused";
}

std::optional<std::string> MPRISPlayerState::title() const {
    return textOf(metadata, "xesam:title");
}

std::optional<std::string> MPRISPlayerState::artist() const {
    const auto* artists = read<std::vector<std::string>>(metadata, "xesam:artist");
    if (!artists) return std::nullopt;
    // Joined only as far as the cap reaches, so a list of a million names costs little.
    std::string joined;
    for (const std::string& name : *artists) {
        // The separator goes in only once joined holds text, so names that clean to nothing at the
        // start add no leading ", ".
        if (!joined.empty()) joined += ", ";
        joined += PlayerFieldPolicy::text(name);
        // The byte test comes first because each grapheme takes at least one byte. Only a text
        // longer than the cap in bytes can exceed it in graphemes, so the costlier count runs only
        // then.
        if (joined.size() > PlayerFieldPolicy::maxTextCharacters &&
            text::hasMoreGraphemesThan(joined, PlayerFieldPolicy::maxTextCharacters)) {
            break;
        }
    }
    // The last name joined may overshoot the cap; this final pass trims it. An empty list still
    // yields a value rather than nothing.
    return PlayerFieldPolicy::text(joined);
}

std::optional<std::string> MPRISPlayerState::album() const {
    return textOf(metadata, "xesam:album");
}

std::optional<std::string> MPRISPlayerState::artworkURL() const {
    if (const auto* url = read<std::string>(metadata, "mpris:artUrl")) return PlayerFieldPolicy::artworkURL(*url);
    return std::nullopt;
}

std::optional<double> MPRISPlayerState::lengthSeconds() const {
    return secondsOf(metadata, "mpris:length");
}

std::optional<double> MPRISPlayerState::positionSeconds() const {
    return secondsOf(values, "Position");
}

std::optional<double> MPRISPlayerState::rate() const {
    if (const auto* value = read<double>(values, "Rate")) return PlayerFieldPolicy::rate(*value);
    return std::nullopt;
}

std::optional<std::string> MPRISPlayerState::trackPath() const {
    const auto* path = read<MPRISObjectPath>(metadata, "mpris:trackid");
    // An empty path and NoTrack both mean there is no current track.
    if (!path || path->path.empty() || path->path == noTrack) return std::nullopt;
    return path->path;
}

std::optional<std::string> MPRISPlayerState::trackID() const {
    const auto path = trackPath();
    if (!path) return std::nullopt;
    // The path is converted first and capped after, so the cap applies to the spotify: form; a
    // long /com/spotify/track path is cut to maxIdentifierBytes.
    if (auto uri = spotifyURI(*path)) return PlayerFieldPolicy::identifier(*uri);
    return PlayerFieldPolicy::identifier(*path);
}

std::optional<bool> MPRISPlayerState::flag(std::string_view name) const {
    if (const auto* value = read<bool>(values, name)) return *value;
    return std::nullopt;
}

PlayerUserInfo MPRISPlayerState::userInfo() const {
    PlayerUserInfo info;
    // Unlike replyState, any status is passed on, lowercased; an absent one leaves the key out, as
    // every absent field does below.
    if (const auto* status = read<std::string>(values, "PlaybackStatus")) {
        info["Player State"] = PlayerFieldPolicy::text(text::lowercased(*status));
    }
    if (auto value = title()) info["Name"] = std::move(*value);
    if (auto value = artist()) info["Artist"] = std::move(*value);
    if (auto value = album()) info["Album"] = std::move(*value);
    // Duration goes out in milliseconds as a double, so 215.5 s gives 215500.0, while the position
    // stays in seconds.
    if (const auto seconds = lengthSeconds()) info["Duration"] = *seconds * 1000;
    if (const auto seconds = positionSeconds()) info["Playback Position"] = *seconds;
    if (auto value = trackID()) info["Track ID"] = std::move(*value);
    return info;
}

PlayerReplyFields MPRISPlayerState::replyFields(bool durationInMilliseconds) const {
    PlayerReplyFields fields;
    fields.state = replyState();
    // Absent texts become empty fields, so the reply always fills every position.
    fields.title = title().value_or("");
    fields.artist = artist().value_or("");
    fields.album = album().value_or("");
    // With the flag, 215.5 s is rounded to 215500 and written as an integer; without it, it is
    // written as "215.5". An absent length leaves duration at its default.
    if (const auto seconds = lengthSeconds()) {
        // Spotify answers whole milliseconds.
        fields.duration = durationInMilliseconds ? text::formatInteger(std::llround(*seconds * 1000))
                                                 : text::formatShortest(*seconds);
    }
    if (const auto seconds = positionSeconds()) fields.position = text::formatShortest(*seconds);
    fields.trackID = trackID().value_or("");
    fields.artworkURL = artworkURL().value_or("");
    return fields;
}

}  // namespace kelo
