#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::text {

// Counts, cuts and prefixes in user-perceived characters (extended grapheme
// clusters): "é" written with a combining accent, a flag, a family emoji and
// CRLF each count as one. Offsets are UTF-8 byte offsets into the given text.

std::size_t graphemeCount(std::string_view utf8);

// Byte offsets of every cluster start, plus the text's size at the end.
std::vector<std::size_t> graphemeBoundaries(std::string_view utf8);

// Byte offset just past the first `count` clusters (the size when the text is shorter).
std::size_t graphemeOffset(std::string_view utf8, std::size_t count);

// The first `count` clusters.
std::string graphemePrefix(std::string_view utf8, std::size_t count);

// The last `count` clusters.
std::string graphemeSuffix(std::string_view utf8, std::size_t count);

// The clusters one by one.
std::vector<std::string> graphemes(std::string_view utf8);

// Up to `maxCount` clusters stay whole; a longer text keeps its first
// `maxCount` clusters and gets `ellipsis` appended.
std::string truncated(std::string_view utf8, std::size_t maxCount, std::string_view ellipsis = "\u2026");

// True when the text has more than `count` clusters; stops counting early.
bool hasMoreGraphemesThan(std::string_view utf8, std::size_t count);

}  // namespace kelo::text
