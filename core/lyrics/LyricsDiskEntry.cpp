/*
 * Converts between a track answer, the on-disk entry and the JSON text of a cache file. from and
 * result both pass lyrics through LyricsService::map. So an entry keeps the raw synced and plain
 * texts, and the same rules classify them on write and on read. encoded writes the fields in a
 * fixed order. decode accepts any order and extra keys, but rejects a missing or mistyped field,
 * an unknown kind or a date out of range.
 */
#include "core/lyrics/LyricsDiskEntry.hpp"

#include "core/lyrics/LyricsService.hpp"
#include "core/support/EnumText.hpp"

#include <limits>

#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// The kinds that lyricsDiskEntryKindFromString can return.
constexpr std::array allEntryKinds = {LyricsDiskEntry::Kind::lyrics, LyricsDiskEntry::Kind::instrumental,
                                 LyricsDiskEntry::Kind::notFound};

// A missing or null key is absent; any other type fails the entry.
bool readText(const nlohmann::json& object, const char* key, std::optional<std::string>& out) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

}  // namespace

std::string_view toString(LyricsDiskEntry::Kind kind) {
    switch (kind) {
        case LyricsDiskEntry::Kind::lyrics:
            return "lyrics";
        case LyricsDiskEntry::Kind::instrumental:
            return "instrumental";
        case LyricsDiskEntry::Kind::notFound:
            return "notFound";
    }
    // Reached only for a value outside the three listed kinds.
    return "notFound";
}

std::optional<LyricsDiskEntry::Kind> lyricsDiskEntryKindFromString(std::string_view text) {
    return enumFromString<LyricsDiskEntry::Kind>(text, allEntryKinds);
}

LyricsDiskEntry LyricsDiskEntry::from(const std::optional<LRCLIBTrack>& track, Date savedAt) {
    LyricsDiskEntry entry;
    entry.savedAt = savedAt;
    // Without a track the entry keeps its default kind, notFound.
    if (!track) return entry;
    switch (LyricsService::map(track).kind) {
        case LyricsResult::Kind::synced:
        case LyricsResult::Kind::plain:
            entry.kind = Kind::lyrics;
            // Both texts are stored as sent, and result feeds them back through the same mapping.
            // An entry whose synced text goes unused therefore reads back as plain.
            entry.synced = track->syncedLyrics;
            entry.plain = track->plainLyrics;
            break;
        case LyricsResult::Kind::instrumental:
            entry.kind = Kind::instrumental;
            break;
        case LyricsResult::Kind::notFound:
            entry.kind = Kind::notFound;
            break;
    }
    return entry;
}

LyricsResult LyricsDiskEntry::result() const {
    switch (kind) {
        case Kind::instrumental:
            return LyricsResult::instrumental();
        case Kind::notFound:
            return LyricsResult::notFound();
        case Kind::lyrics: {
            // Only the two texts are set, so a lyrics entry with both texts absent maps to
            // notFound.
            LRCLIBTrack track;
            track.syncedLyrics = synced;
            track.plainLyrics = plain;
            return LyricsService::map(track);
        }
    }
    return LyricsResult::notFound();
}

std::optional<std::string> LyricsDiskEntry::encoded() const {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["version"] = version;
    object["kind"] = std::string(toString(kind));
    if (synced) object["synced"] = *synced;
    if (plain) object["plain"] = *plain;
    // The date goes out as seconds since 1970 in a double, which keeps fractions of a second.
    object["savedAt"] = secondsSince1970(savedAt);
    try {
        // Strict: a text that is not valid UTF-8 cannot be written as JSON.
        return object.dump();
    } catch (const nlohmann::json::exception&) { return std::nullopt; }
}

std::optional<LyricsDiskEntry> LyricsDiskEntry::decode(std::string_view json) {
    // With exceptions off, bad input parses to a discarded value, which fails the object test
    // below.
    const nlohmann::json value = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) return std::nullopt;

    LyricsDiskEntry entry;
    const auto version = value.find("version");
    // Only a JSON integer is accepted, so 1.5 and "1" both fail.
    if (version == value.end() || !version->is_number_integer()) return std::nullopt;
    // Unsigned and signed numbers are range-checked separately, so a value beyond int, such as
    // 99999999999, fails instead of wrapping.
    if (version->is_number_unsigned()) {
        const auto number = version->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        entry.version = static_cast<int>(number);
    } else {
        const auto number = version->get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return std::nullopt;
        entry.version = static_cast<int>(number);
    }

    const auto kind = value.find("kind");
    if (kind == value.end() || !kind->is_string()) return std::nullopt;
    const auto parsedKind = lyricsDiskEntryKindFromString(kind->get_ref<const std::string&>());
    if (!parsedKind) return std::nullopt;
    entry.kind = *parsedKind;

    // A text field present with a non-string, non-null value fails the whole entry.
    if (!readText(value, "synced", entry.synced) || !readText(value, "plain", entry.plain)) return std::nullopt;

    const auto savedAt = value.find("savedAt");
    // Any JSON number passes this check; dateFromSecondsSince1970 then rejects values it cannot
    // represent, such as 1e300.
    if (savedAt == value.end() || !savedAt->is_number()) return std::nullopt;
    const auto date = dateFromSecondsSince1970(savedAt->get<double>());
    if (!date) return std::nullopt;
    entry.savedAt = *date;
    return entry;
}

}  // namespace kelo
