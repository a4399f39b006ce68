#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsResult.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// One lyrics disk-cache file: a JSON object {"version", "kind", "synced", "plain",
// "savedAt"}, the date as seconds since 1970 (wall clock).
struct LyricsDiskEntry {
    enum class Kind { lyrics, instrumental, notFound };

    int version = 1;
    Kind kind = Kind::notFound;
    std::optional<std::string> synced;  // lyrics only, as the service sent it
    std::optional<std::string> plain;  // lyrics only
    Date savedAt;

    static LyricsDiskEntry from(const std::optional<LRCLIBTrack>& track, Date savedAt);
    LyricsResult result() const;

    // The file's text, keys in field order; none when a text is not valid UTF-8.
    std::optional<std::string> encoded() const;
    // Any key order and extra keys; none for anything else (bad JSON, a missing
    // or mistyped field, an unknown kind, a date out of range). The version is
    // read, not judged.
    static std::optional<LyricsDiskEntry> decode(std::string_view json);

    bool operator==(const LyricsDiskEntry&) const = default;
};

std::string_view toString(LyricsDiskEntry::Kind kind);
std::optional<LyricsDiskEntry::Kind> lyricsDiskEntryKindFromString(std::string_view text);

}  // namespace kelo
