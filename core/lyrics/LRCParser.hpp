#pragma once

#include "core/lyrics/LyricsDocument.hpp"

#include <optional>
#include <string_view>

namespace kelo {

// Reads LRC text (or plain text) into a document. Never fails: text without a
// valid time tag becomes an unsynced document of its non-blank lines.
namespace LRCParser {

LyricsDocument parse(std::string_view text);

// The inside of a time tag: "mm:ss", "mm:ss.xx" or "mm:ss:xx" → seconds; minutes
// unbounded, seconds below 60, no signs or blanks.
std::optional<double> parseTimestamp(std::string_view tag);

}  // namespace LRCParser

}  // namespace kelo
