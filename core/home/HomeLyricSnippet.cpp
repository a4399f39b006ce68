/*
 * Builds the three-line lyric snippet. synced takes the window around the document's current line
 * at a position. plain takes the first two non-blank lines of raw text. syncedPosition turns a
 * track's elapsed time and the user's offset into the position synced expects.
 */
#include "core/home/HomeLyricSnippet.hpp"

#include "core/home/LyricsLineWindow.hpp"
#include "core/lyrics/LyricsSyncOffset.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cmath>

namespace kelo {

HomeLyricSnippet HomeLyricSnippet::synced(const LyricsDocument& document, double position) {
    auto lines = LyricsLineWindow::make(document.lines, document.currentLineIndex(position), true);
    return {std::move(lines.previous), std::move(lines.current), std::move(lines.next)};
}

HomeLyricSnippet HomeLyricSnippet::plain(std::string_view text) {
    HomeLyricSnippet snippet;
    int found = 0;
    std::size_t start = 0;
    std::size_t offset = 0;
    // Blank pieces are dropped after trimming. The first kept line becomes current and the second
    // becomes next.
    const auto take = [&](std::string_view piece) {
        std::string line = text::trimmed(piece, text::WhitespaceSet::whitespaces);
        if (line.empty()) return;
        (found == 0 ? snippet.current : snippet.next) = std::move(line);
        ++found;
    };
    // Scanning stops once two lines are found, so the rest of the text is never decoded.
    while (offset < text.size() && found < 2) {
        const std::size_t at = offset;
        const char32_t cp = text::decodeCodePoint(text, offset);
        if (!text::isInSet(cp, text::WhitespaceSet::newlines)) continue;
        take(text.substr(start, at - start));
        start = offset;
    }
    // Takes the piece after the last break. For "um\ndois", this is where "dois" comes from.
    if (found < 2 && start < text.size()) take(text.substr(start));
    // Text with no non-blank line still shows the placeholder.
    if (snippet.current.empty()) snippet.current = std::string(LyricsLineWindow::placeholder);
    return snippet;
}

double HomeLyricSnippet::syncedPosition(const std::optional<NowPlayingTrack>& track, Date date,
                                        std::int64_t lyricsOffsetMs) {
    double position = 0;
    if (track) {
        // elapsed() already holds the position within 0 … duration.
        position = track->elapsed(date);
        // A non-finite elapsed time falls back to 0 before the offset is applied.
        if (!std::isfinite(position)) position = 0;
    }
    // For example, 30 s with a −500 ms offset gives 29.5.
    return LyricsSyncOffset::appliedTime(position, lyricsOffsetMs);
}

}  // namespace kelo
