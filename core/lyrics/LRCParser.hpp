#pragma once

#include "core/lyrics/LyricsDocument.hpp"

#include <cstddef>
#include <optional>
#include <string_view>

namespace kelo {

// Reads LRC text (or plain text) into a document. Never fails: text without a
// valid time tag becomes an unsynced document of its non-blank lines.
namespace LRCParser {

// What one document may make. Lyrics come from a crowd-sourced service and are
// cached raw on disk, and every time tag of a line repeats its text: past
// either bound (or past the text the timed lines may hold in all) the document
// is refused, an empty unsynced one, as if it had no valid tag.
inline constexpr std::size_t maxTimeTagsPerLine = 64;
inline constexpr std::size_t maxTimedLines = 10000;
inline constexpr std::size_t maxTimedTextBytes = 4 * 1024 * 1024;

LyricsDocument parse(std::string_view text);

// The inside of a time tag: "mm:ss", "mm:ss.xx" or "mm:ss:xx" → seconds; minutes
// unbounded, seconds below 60, no signs or blanks.
std::optional<double> parseTimestamp(std::string_view tag);

}  // namespace LRCParser

}  // namespace kelo
