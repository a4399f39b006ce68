#pragma once

#include "core/lyrics/LyricsDocument.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The three lyric lines the Home lyrics tile shows.
struct HomeLyricSnippet {
    std::string previous;
    std::string current;  // never empty: "♪" when there is no line to show
    std::string next;

    // The lines around the document's current line at that position, blank lines skipped.
    static HomeLyricSnippet synced(const LyricsDocument& document, double position);
    // The first two non-blank lines of plain lyrics, as current and next.
    static HomeLyricSnippet plain(std::string_view text);

    // Where the synced lyrics stand at `date`: 0 without a track; the track's
    // position, a non-finite or negative one counting as 0 and one past a
    // positive duration as the duration; then moved by the user's offset,
    // held within ±10 000 ms.
    static double syncedPosition(const std::optional<NowPlayingTrack>& track, Date date, std::int64_t lyricsOffsetMs);

    bool operator==(const HomeLyricSnippet&) const = default;
};

}  // namespace kelo
