#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

struct LyricLine {
    double time = 0;  // seconds from the start, as written in the tag, before any offset
    std::string text;  // word-level time tags removed; may be empty

    bool operator==(const LyricLine&) const = default;
};

// Parsed lyrics: timed lines sorted by time, or the plain lines of an unsynced text.
struct LyricsDocument {
    std::vector<LyricLine> lines;
    std::map<std::string, std::string> metadata;  // lower-case tag name → trimmed value
    std::int64_t offsetMilliseconds = 0;  // the file's own offset tag
    bool isSynced = false;

    // The line's time with the file's offset applied: a positive offset shows it earlier.
    double effectiveTime(const LyricLine& line) const;

    // The last line whose effective time is at or before `time`; none before the
    // first line, for NaN and for an unsynced document.
    std::optional<std::size_t> currentLineIndex(double time) const;
    std::optional<LyricLine> currentLine(double time) const;

    // Effective time of the first line strictly after `time`.
    std::optional<double> nextLineTime(double time) const;

    bool operator==(const LyricsDocument&) const = default;
};

}  // namespace kelo
